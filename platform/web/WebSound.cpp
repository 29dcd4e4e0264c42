#include "platform/web/WebSound.h"

#include <algorithm>
#include <cstdint>

#include "platform/EngineTables.h"
#include "platform/web/Bridge.h"

namespace platform::web {

namespace {

// More than any of the programs' recordings; a larger file is no sound of ours.
constexpr std::size_t kMaxSoundBytes = 64u << 20;

}  // namespace

bool WebSound::load(const std::string& path)
{
    release();  // replacing silences whatever was loaded, even when the new file fails
    // Read at its own size: the reader makes room for as much as it is asked.
    const auto size = files_.fileSize(path);
    if (!size || *size > kMaxSoundBytes) return false;
    const auto bytes = files_.readHead(path, std::size_t(*size));
    if (!bytes || bytes->empty()) return false;
    const int rate = vorra_sound_load(reinterpret_cast<const std::uint8_t*>(bytes->data()), int(bytes->size()));
    if (rate <= 0) return false;
    rate_ = rate;
    frequency_ = rate;
    position_ = 0;
    volume_ = 0;
    return true;
}

void WebSound::release()
{
    if (rate_ == 0) return;
    vorra_sound_release();
    rate_ = 0;
}

void WebSound::setPosition(long sample)
{
    if (rate_ == 0) return;
    position_ = std::max(0L, sample);
    // The device's position moves at once, also while it plays.
    if (playing()) vorra_sound_play(double(position_), frequency_, soundGain(volume_), loop_ ? 1 : 0);
}

void WebSound::setVolume(int hundredthsOfDecibel)
{
    if (rate_ == 0) return;
    volume_ = std::clamp(hundredthsOfDecibel, kMinSoundVolume, 0);
    vorra_sound_set_gain(soundGain(volume_));
}

int WebSound::frequency() const
{
    return rate_ != 0 ? frequency_ : 0;
}

void WebSound::setFrequency(int samplesPerSecond)
{
    if (rate_ == 0) return;
    // 0 restores the file's own rate, as on the desktop.
    frequency_ = samplesPerSecond == 0 ? rate_ : std::clamp(samplesPerSecond, kMinSoundFrequency, kMaxSoundFrequency);
    vorra_sound_set_frequency(frequency_);
}

void WebSound::play(bool loop)
{
    if (rate_ == 0) return;
    loop_ = loop;
    vorra_sound_play(double(position_), frequency_, soundGain(volume_), loop ? 1 : 0);
}

bool WebSound::playing() const
{
    return rate_ != 0 && vorra_sound_playing() != 0;
}

void WebSound::stop()
{
    if (rate_ == 0) return;
    vorra_sound_stop();
}

}  // namespace platform::web
