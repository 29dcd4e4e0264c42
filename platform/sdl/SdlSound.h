#pragma once
// The sound device of the real platform: one loaded WAV file at a time,
// played through the program's AudioOutput.

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/sdl/AudioOutput.h"

namespace platform::sdl {

class SdlSound : public platform::Sound {
public:
    explicit SdlSound(AudioOutput& output);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool load(const std::string& path) override;
    void release() override;
    void setPosition(long sample) override;
    void setVolume(int hundredthsOfDecibel) override;
    int frequency() const override;
    void setFrequency(int samplesPerSecond) override;
    void play(bool loop) override;
    bool playing() const override;
    void stop() override;

    bool loaded() const { return data_ != nullptr; }
    // Decodes a WAV file into 16-bit mono or stereo at its own rate; nullptr
    // when it cannot be read.
    static std::shared_ptr<const SoundData> decode(const std::string& path);

private:
    AudioOutput& output_;
    std::shared_ptr<const SoundData> data_;
    int rate_ = 0;
};

}  // namespace platform::sdl
