#pragma once
// Where the speech engine hands its samples: the audio output mixes them with
// the loaded sound. Kept apart so the engine can be tested without a device.

#include <cstdint>
#include <cstddef>

namespace platform {

class SpeechSink {
public:
    virtual ~SpeechSink() = default;
    // Mono 16-bit samples at sampleRate(); may be called from the synthesis thread.
    virtual void pushSpeech(const int16_t* samples, size_t count) = 0;
    // Drops every speech sample not yet played.
    virtual void purgeSpeech() = 0;
    // True while pushed speech samples are still waiting to be played.
    virtual bool speechPending() const = 0;
    // Called by the engine when it has nothing more to synthesise, so the
    // sink can tell the program once the last sample has been played.
    virtual void speechQueueEmpty() = 0;
    virtual int sampleRate() const = 0;
};

}  // namespace platform
