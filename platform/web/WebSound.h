#pragma once
// The sound device of the web version: one loaded WAV file at a time, played
// through Web Audio at a playback rate and a gain of 10^(v/2000).

#include <string>

#include "platform/Platform.h"

namespace platform::web {

class WebSound : public Sound {
public:
    explicit WebSound(Files& files) : files_(files) {}
    ~WebSound() override { release(); }
    WebSound(const WebSound&) = delete;
    WebSound& operator=(const WebSound&) = delete;

    bool load(const std::string& path) override;
    void release() override;
    void setPosition(long sample) override;
    void setVolume(int hundredthsOfDecibel) override;
    int frequency() const override;
    void setFrequency(int samplesPerSecond) override;
    void play(bool loop) override;
    bool playing() const override;
    void stop() override;

    // The same limits as the desktop's sound device.

private:
    Files& files_;
    int rate_ = 0;  // 0: nothing loaded
    long position_ = 0;
    int volume_ = 0;
    int frequency_ = 0;
    bool loop_ = false;
};

}  // namespace platform::web
