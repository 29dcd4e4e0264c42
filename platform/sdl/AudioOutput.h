#pragma once
// The program's one audio output: mixes speech, the one loaded sound and the
// beep. The device is opened when there is something to play and closed again
// after a short silence, so a program waiting at a prompt costs no CPU here.
// A device that goes away (a sound server that restarts) is opened again as
// soon as there is something to play: speech and a sound wait for it (at most
// ten seconds, then they are dropped as without a device) and go on where they
// were cut; standard error says when it went and when it came back.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/SpeechSink.h"

namespace platform::sdl {

// A decoded sound, mono or stereo 16-bit, at its own rate.
struct SoundData;

class AudioOutput : public SpeechSink {
public:
    AudioOutput();
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // SpeechSink
    void pushSpeech(const int16_t* samples, size_t count) override;
    void purgeSpeech() override;
    bool speechPending() const override;
    void speechQueueEmpty() override;
    int sampleRate() const override;

    // The one sound channel (used by SdlSound).
    void setSound(std::shared_ptr<const SoundData> data);  // nullptr releases
    void setSoundPosition(long frame);
    void setSoundGain(double gain);
    void setSoundRate(int samplesPerSecond);
    void playSound(bool loop);
    void stopSound();
    bool soundPlaying() const;

    // A short tone.
    void beep();

    // The main thread's share: seconds until housekeeping() wants to run
    // (infinity when never), and the housekeeping itself (closing an idle
    // device). The window's waits call both.
    double housekeepingDue() const;
    void housekeeping();

    // The SDL event type posted when speech or a once-played sound ends, to
    // wake a waiting window.
    static uint32_t wakeEventType();

private:
    friend struct AudioOutputProbe;  // instrumentation (AudioMixer.h)
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::sdl
