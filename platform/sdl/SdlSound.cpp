/*
 * Decodes a WAV file into 16-bit samples and drives its playback through a shared AudioOutput.
 * Loading drops the old sound first, then decodes, and only a good result is kept and handed to
 * the output. The controls for position, volume, rate and play do nothing until a load has
 * succeeded. The rate in force is remembered here, so asking for it never goes to the output.
 */
#include "platform/sdl/SdlSound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/EngineTables.h"
#include "platform/posix/Files.h"
#include "platform/sdl/AudioMixer.h"

namespace platform::sdl {

SdlSound::SdlSound(AudioOutput& output) : output_(output) {}

SdlSound::~SdlSound()
{
    // The output is only referenced and may go on after this object, so the sound is taken from it
    // here.
    release();
}

std::shared_ptr<const SoundData> SdlSound::decode(const std::string& path)
{
    SDL_AudioSpec format;
    SDL_zero(format);
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // Read as the player's files are (a regular file only, never waiting on
    // a FIFO), then decoded from memory.
    constexpr std::size_t kMostRead = 64 * 1024 * 1024;
    const std::optional<std::string> file = posix::PosixFiles().readHead(path, kMostRead);
    if (!file) return nullptr;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(file->data(), int(file->size())), 1, &format, &buffer, &length) == nullptr)
        return nullptr;

    std::shared_ptr<SoundData> data;
    // Mono stays mono; any other count is converted to stereo, so a file with 6 channels comes out
    // with 2.
    const int channels = format.channels == 1 ? 1 : 2;
    SDL_AudioCVT cvt;
    if (format.freq > 0 && format.channels > 0 && length > 0 &&
        SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, Uint8(channels),
                          format.freq) >= 0) {
        // Format and channel conversion only: the rate stays the file's own,
        // the mixer resamples by the playback rate.
        std::vector<Uint8> work(size_t(length) * size_t(std::max(1, cvt.len_mult)));
        std::memcpy(work.data(), buffer, length);
        // SDL converts in place: the buffer starts with the file's bytes and needs room for the
        // largest intermediate form, hence the len_mult in its size.
        cvt.buf = work.data();
        cvt.len = int(length);
        if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
            // len_cvt is set only by a conversion; data already in the wanted form keeps its own
            // length.
            size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
            size_t frameBytes = sizeof(int16_t) * size_t(channels);
            // The division drops an incomplete last frame: 4003 stereo bytes at 4 a frame give
            // 1000 frames, and 3 bytes are left out.
            size_t frames = bytes / frameBytes;
            if (frames > 0) {
                data = std::make_shared<SoundData>();
                data->channels = channels;
                data->rate = format.freq;
                data->samples.resize(frames * size_t(channels));
                std::memcpy(data->samples.data(), work.data(), frames * frameBytes);
            }
        }
    }
    // Reached after a failed conversion too; data is then still null, which load() takes as
    // failure.
    SDL_FreeWAV(buffer);
    return data;
}

bool SdlSound::load(const std::string& path)
{
    release();  // replacing silences whatever was loaded, even when the new file fails
    auto data = decode(path);
    if (!data) return false;
    data_ = data;
    rate_ = data->rate;
    output_.setSound(data_);
    return true;
}

void SdlSound::release()
{
    if (!data_) return;
    output_.setSound(nullptr);
    data_.reset();
    rate_ = 0;
}

void SdlSound::setPosition(long sample)
{
    if (!data_) return;
    // The end itself is a valid position: with 1000 frames, 1500 becomes 1000 and -5 becomes 0.
    output_.setSoundPosition(std::clamp<long>(sample, 0, long(data_->frames())));
}

void SdlSound::setVolume(int hundredthsOfDecibel)
{
    if (!data_) return;
    output_.setSoundGain(soundGain(hundredthsOfDecibel));
}

int SdlSound::frequency() const
{
    return data_ ? rate_ : 0;
}

void SdlSound::setFrequency(int samplesPerSecond)
{
    if (!data_) return;
    // 0 restores the file's own rate, as DirectSound's "original" does.
    rate_ = samplesPerSecond == 0 ? data_->rate : std::clamp(samplesPerSecond, kMinSoundFrequency, kMaxSoundFrequency);
    // The clamped rate is what goes out and what frequency() then reports, which may differ from
    // the one asked for.
    output_.setSoundRate(rate_);
}

void SdlSound::play(bool loop)
{
    if (!data_) return;
    output_.playSound(loop);
}

bool SdlSound::playing() const
{
    return data_ && output_.soundPlaying();
}

void SdlSound::stop()
{
    output_.stopSound();
}

}  // namespace platform::sdl
