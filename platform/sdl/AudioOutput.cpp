// The program's one audio output (SDL2): the mixing core (AudioMixer) and the
// device that plays it. The device is opened on demand (a whole block of
// speech, a sound or a beep) and closed by housekeeping() on the main thread
// after a second of silence, so an idle program costs no CPU here. Through a
// sound server, speech that starts after a silence plays on a fresh stream
// (see Impl::serverBuffered). A device that goes away (a sound server that
// restarts) is opened again by a thread of its own while something waits to
// be played, and the speech goes on where it was cut. Through PulseAudio the
// sound goes over the socket, never in shared memory (PulseClientConfig.cpp
// says why).
//
// Locks: deviceMutex (open / close) is always taken before mixMutex (the
// mixer's state); the audio callback takes only mixMutex; reopenMutex is
// taken last.

#include "platform/sdl/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/PulseClientConfig.h"

namespace platform::sdl {

// ---------------------------------------------------------------------------
// AudioMixer

namespace {

constexpr double kPi = 3.14159265358979323846;

inline int16_t clip16(int32_t v)
{
    return int16_t(std::clamp<int32_t>(v, -32768, 32767));
}

}  // namespace

AudioMixer::AudioMixer(int outputRate, int speechRate)
    : outputRate_(outputRate > 0 ? outputRate : 44100), speechRate_(speechRate > 0 ? speechRate : 22050)
{
}

void AudioMixer::pushSpeech(const int16_t* samples, size_t count)
{
    if (samples == nullptr || count == 0) return;
    // Drop what has been played, now and then, so the buffer does not grow;
    // its last moments stay for rewindSpeech.
    if (speechRead_ >= kSpeechKept + (1u << 16)) {
        const size_t drop = speechRead_ - kSpeechKept;
        speech_.erase(speech_.begin(), speech_.begin() + long(drop));
        speechRead_ -= drop;
    }
    speech_.insert(speech_.end(), samples, samples + count);
}

size_t AudioMixer::rewindSpeech(size_t frames)
{
    if (speechPending() == 0) return 0;
    const auto wanted = size_t(std::ceil(double(frames) * speechRate_ / outputRate_));
    const size_t back = std::min({wanted, speechRead_, kSpeechKept});
    speechRead_ -= back;
    speechFlowing_ = false;
    return back;
}

void AudioMixer::purgeSpeech()
{
    speech_.clear();
    speechRead_ = 0;
    speechPhase_ = 0.0;
    speechEndMarked_ = false;
    speechFlowing_ = false;
}

bool AudioMixer::speechReady(size_t frames) const
{
    const size_t pending = speechPending();
    if (pending == 0) return false;
    if (speechFlowing_ || speechEndMarked_) return true;
    // The samples a block consumes, and the one after them it interpolates towards.
    const double needed = std::ceil(double(frames) * speechRate_ / outputRate_) + 1.0;
    return double(pending) >= needed;
}

bool AudioMixer::markSpeechEnd()
{
    if (speechPending() == 0) {
        speechEndMarked_ = false;
        return true;
    }
    speechEndMarked_ = true;
    return false;
}

void AudioMixer::setSound(std::shared_ptr<const SoundData> data)
{
    if (data && (data->channels < 1 || data->channels > 2 || data->rate <= 0)) data.reset();
    sound_ = std::move(data);
    soundPos_ = 0.0;
    soundGain_ = 1.0;
    soundRate_ = sound_ ? sound_->rate : 0;
    soundPlaying_ = false;
    soundLoop_ = false;
}

void AudioMixer::setSoundPosition(long frame)
{
    if (!sound_) return;
    double frames = double(sound_->frames());
    soundPos_ = std::clamp(double(frame), 0.0, frames);
}

void AudioMixer::setSoundGain(double gain)
{
    soundGain_ = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 1.0;
}

void AudioMixer::setSoundRate(int samplesPerSecond)
{
    if (samplesPerSecond > 0) soundRate_ = samplesPerSecond;
}

void AudioMixer::playSound(bool loop)
{
    if (!sound_ || sound_->frames() == 0) return;
    if (soundPos_ >= double(sound_->frames())) soundPos_ = 0.0;
    soundLoop_ = loop;
    soundPlaying_ = true;
}

void AudioMixer::stopSound()
{
    soundPlaying_ = false;
}

void AudioMixer::beep()
{
    beepTotal_ = long(kBeepSeconds * outputRate_);
    beepLeft_ = beepTotal_;
    beepPhase_ = 0.0;
}

AudioMixer::Result AudioMixer::mix(int16_t* out, size_t frames)
{
    Result result;
    acc_.assign(frames * kChannels, 0);

    // Speech: mono, resampled from the speech rate by linear interpolation.
    if (speechReady(frames)) {
        speechFlowing_ = true;
        const double step = double(speechRate_) / double(outputRate_);
        size_t i = 0;
        for (; i < frames && speechRead_ < speech_.size(); ++i) {
            int32_t s0 = speech_[speechRead_];
            int32_t s1 = speechRead_ + 1 < speech_.size() ? speech_[speechRead_ + 1] : s0;
            int32_t v = s0 + int32_t(std::lround((s1 - s0) * speechPhase_));
            acc_[2 * i] += v;
            acc_[2 * i + 1] += v;
            speechPhase_ += step;
            while (speechPhase_ >= 1.0 && speechRead_ < speech_.size()) {
                speechPhase_ -= 1.0;
                ++speechRead_;
            }
        }
        if (i > 0) result.speechMixed = true;
        if (speechRead_ >= speech_.size()) {
            speech_.clear();
            speechRead_ = 0;
            speechPhase_ = 0.0;
            speechFlowing_ = false;
        }
    }
    if (speechEndMarked_ && speechPending() == 0) {
        speechEndMarked_ = false;
        result.speechFinished = true;
    }

    // The sound: resampled by its playback rate, with its gain.
    bool soundMixed = false;
    if (soundPlaying_ && sound_ && sound_->frames() > 0 && soundRate_ > 0) {
        const size_t n = sound_->frames();
        const int ch = sound_->channels;
        const int16_t* data = sound_->samples.data();
        const double step = double(soundRate_) / double(outputRate_);
        const double gain = soundGain_;
        for (size_t i = 0; i < frames; ++i) {
            if (soundPos_ >= double(n)) {
                if (soundLoop_) {
                    soundPos_ = std::fmod(soundPos_, double(n));
                } else {
                    soundPlaying_ = false;
                    soundPos_ = 0.0;  // as a one-shot buffer rewinds at its end
                    result.soundEnded = true;
                    break;
                }
            }
            size_t a = size_t(soundPos_);
            double frac = soundPos_ - double(a);
            size_t b = a + 1 < n ? a + 1 : (soundLoop_ ? 0 : a);
            for (int c = 0; c < kChannels; ++c) {
                int sc = ch == 1 ? 0 : c;
                double s0 = data[a * size_t(ch) + size_t(sc)];
                double s1 = data[b * size_t(ch) + size_t(sc)];
                acc_[2 * i + size_t(c)] += int32_t(std::lround((s0 + (s1 - s0) * frac) * gain));
            }
            soundPos_ += step;
            soundMixed = true;
        }
        // A once-played sound whose last frame fell in this block ends now.
        if (soundPlaying_ && !soundLoop_ && soundPos_ >= double(n)) {
            soundPlaying_ = false;
            soundPos_ = 0.0;
            result.soundEnded = true;
        }
    }

    // The beep: a soft sine with a short rise and a gentle fall.
    bool beepMixed = false;
    if (beepLeft_ > 0) {
        const double attack = 0.005 * outputRate_;
        const double release = 0.04 * outputRate_;
        const double w = 2.0 * kPi * kBeepHz / outputRate_;
        for (size_t i = 0; i < frames && beepLeft_ > 0; ++i, --beepLeft_) {
            double t = double(beepTotal_ - beepLeft_);
            double env = 1.0;
            if (t < attack) env = 0.5 - 0.5 * std::cos(kPi * t / attack);
            if (double(beepLeft_) < release) env *= 0.5 - 0.5 * std::cos(kPi * double(beepLeft_) / release);
            double s = std::sin(beepPhase_) + 0.15 * std::sin(2.0 * beepPhase_);
            beepPhase_ += w;
            int32_t v = int32_t(std::lround(7000.0 * env * s));
            acc_[2 * i] += v;
            acc_[2 * i + 1] += v;
            beepMixed = true;
        }
        if (beepPhase_ > 2.0 * kPi * 1000.0) beepPhase_ = std::fmod(beepPhase_, 2.0 * kPi);
    }

    for (size_t k = 0; k < frames * kChannels; ++k) out[k] = clip16(acc_[k]);
    result.active = result.speechMixed || soundMixed || beepMixed;
    return result;
}

// ---------------------------------------------------------------------------
// AudioOutput

namespace {

constexpr int kOutputRate = 44100;    // Hz, stereo 16-bit
constexpr int kPeriodFrames = 512;    // 11.6 ms a period: purge-to-silence and wake-up cadence
constexpr int kSpeechRate = 22050;    // what the speech engine hands us (espeak-ng's own rate)
constexpr double kCloseDelay = 1.0;   // seconds of silence before the device closes
constexpr double kCloseSlack = 0.02;  // housekeeping() closes up to this much early
constexpr double kRetryDelay = 3.0;   // seconds before a failed device is tried again
// A lost output is opened again this often while something waits to be
// played, for at most kHoldLimit; then what waits is dropped, as without a
// device, so that no wait hangs on a sound server that is gone for good.
constexpr auto kReopenInterval = std::chrono::milliseconds(100);
constexpr double kHoldLimit = 10.0;
// What a lost device may have been given but not played: the block it was
// mixing and the sound server's buffer (a period or two; more under load or
// with a larger quantum). A moment heard twice after a silence is better
// than a moment lost.
constexpr size_t kLostFrames = 4 * kPeriodFrames;

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

enum WakeCode : int32_t { kWakeSpeech = 1, kWakeSound = 2, kWakeHousekeeping = 3 };

void postWake(int32_t code)
{
    uint32_t type = AudioOutput::wakeEventType();
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.user.code = code;
    SDL_PushEvent(&event);  // thread-safe; a full queue is harmless
}

// The time of day, for the messages about the output coming and going.
std::string clockTime()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (localtime_r(&t, &local) != nullptr) std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace

struct AudioOutput::Impl {
    bool eventsReady = false;
    bool sdlReady = false;  // the audio subsystem started
    // A sound server holds about a period of what was mixed before it plays
    // it, so speech that starts after a silence or a purge would wait behind
    // it. With such a driver that speech gets a stream of its own, which
    // plays at once; the old one goes silent and is closed by housekeeping.
    bool serverBuffered = false;

    // What a device's callback mixes for: the live stream, or silence.
    struct Stream {
        Impl* impl = nullptr;
        std::atomic<SDL_AudioDeviceID> id{0};
        bool live = false;  // with mixMutex held
        long blocks = 0;    // blocks mixed since it opened, with mixMutex held
    };
    Stream streams[2];
    int current = 0;  // the stream of `device`

    std::mutex deviceMutex;
    std::atomic<SDL_AudioDeviceID> device{0};
    std::atomic<SDL_AudioDeviceID> retired{0};  // silent, to be closed
    std::atomic<int> freshStreams{0};
    std::atomic<int> obtainedPeriod{0};
    std::atomic<bool> failed{false};  // the last attempt to open failed (discard mode)
    // With deviceMutex held (or before the reopener starts):
    bool failureReported = false;
    double failedAt = 0.0;
    double outageSince = 0.0;  // when the output was lost or first failed; 0 while it plays
    double holdSince = 0.0;    // when what waits for a lost output began to wait; 0 when nothing does
    double holdLimit = kHoldLimit;

    mutable std::mutex mixMutex;
    AudioMixer mixer{kOutputRate, kSpeechRate};
    double lastActive = 0.0;  // when something last played or was asked for
    double closeDelay = kCloseDelay;
    std::function<void(const AudioOutputProbe::Block&)> observer;
    // The device went away (with mixMutex held): what is to be played waits
    // for the reopener, which alone opens the next device.
    bool lost = false;
    double lostAt = 0.0;
    bool lossReported = true;

    // The reopener: a thread that sleeps until the output is lost, then
    // opens it again while something waits to be played. reopenMutex is
    // taken last, with or without the others.
    std::thread reopener;
    std::mutex reopenMutex;
    std::condition_variable reopenCv;
    bool reopenWanted = false;
    bool reopenStop = false;
    std::atomic<int> reopens{0};

    static void SDLCALL callback(void* userdata, Uint8* stream, int len);

    // With deviceMutex held: opens a device for stream `index` (paused). 0
    // when it cannot be opened.
    SDL_AudioDeviceID openStream(int index);
    // With deviceMutex held: makes the just-opened device `id` of stream
    // `current` the one that plays.
    void startStream(SDL_AudioDeviceID id);
    // With deviceMutex held: opens the device when it is closed. False when
    // there is no device (then whatever was to be played is discarded).
    bool ensureOpen();
    // With deviceMutex held: on a sound server, speech about to start while
    // nothing else plays moves to a fresh stream (see serverBuffered).
    void freshStreamForSpeech();
    // With deviceMutex held: opens the device once the pending speech can
    // play without a hole (the first block is then whole speech), or
    // discards it when there is no device, so no wait hangs.
    void openForSpeech();
    // With deviceMutex held: drops the speech and the once-played sound that
    // cannot be played, and wakes whoever waits for them.
    void discardPending();
    void reportFailure(const char* what);

    bool outputLost() const
    {
        std::lock_guard lock(mixMutex);
        return lost;
    }
    void wakeReopener()
    {
        std::lock_guard lock(reopenMutex);
        reopenWanted = true;
        reopenCv.notify_one();
    }
    void runReopener();
    // One try of the reopener; true when it is to try again shortly.
    bool reopen();
};

void SDLCALL AudioOutput::Impl::callback(void* userdata, Uint8* stream, int len)
{
    auto* owner = static_cast<Stream*>(userdata);
    Impl* impl = owner->impl;
    size_t frames = size_t(len) / (sizeof(int16_t) * AudioMixer::kChannels);
    AudioMixer::Result result;
    bool lostNow = false;
    {
        std::lock_guard lock(impl->mixMutex);
        // SDL goes on calling a device that has gone away (the sound server
        // ended, the card was unplugged), with nowhere to play: nothing more
        // is mixed for it, and what it never played is played again on the
        // device that replaces it.
        if (owner->live && SDL_GetAudioDeviceStatus(owner->id.load()) != SDL_AUDIO_PLAYING) {
            owner->live = false;
            impl->lost = true;
            impl->lostAt = now();
            impl->lossReported = false;
            impl->mixer.rewindSpeech(kLostFrames);
            lostNow = true;
        }
        if (!owner->live) {
            std::memset(stream, 0, size_t(len));
        } else {
            ++owner->blocks;
            result = impl->mixer.mix(reinterpret_cast<int16_t*>(stream), frames);
            double t = now();
            if (result.active) impl->lastActive = t;
            if (impl->observer) impl->observer(AudioOutputProbe::Block{t, result});
        }
    }
    if (lostNow) impl->wakeReopener();
    if (result.speechFinished) postWake(kWakeSpeech);
    if (result.soundEnded) postWake(kWakeSound);
}

void AudioOutput::Impl::reportFailure(const char* what)
{
    if (outageSince == 0.0) outageSince = now();
    if (failureReported) return;
    failureReported = true;
    std::fprintf(stderr,
                 "No sound output: %s (%s). Speech and sounds cannot be heard; "
                 "spoken texts are still written to standard output.\n",
                 what, SDL_GetError());
    std::fflush(stderr);
}

SDL_AudioDeviceID AudioOutput::Impl::openStream(int index)
{
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kPeriodFrames;
    want.callback = &Impl::callback;
    want.userdata = &streams[index];
    SDL_AudioSpec have;
    SDL_zero(have);
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // mixer always sees 44,100 Hz stereo 16-bit in 512-frame periods. (SDL
    // asks a sound server for a buffer of one period.)
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id != 0) {
        obtainedPeriod = int(have.samples);
        streams[index].id = id;  // before the callback can run (the device opens paused)
    }
    return id;
}

void AudioOutput::Impl::startStream(SDL_AudioDeviceID id)
{
    failed = false;
    {
        std::lock_guard lock(mixMutex);
        streams[current].live = true;
        streams[current].blocks = 0;
        lastActive = now();
    }
    device.store(id);
    SDL_PauseAudioDevice(id, 0);
    failureReported = false;
    if (outageSince != 0.0) {
        std::fprintf(stderr, "The sound output is back at %s, after %.1f s without it.\n", clockTime().c_str(),
                     now() - outageSince);
        std::fflush(stderr);
        outageSince = 0.0;
    }
}

bool AudioOutput::Impl::ensureOpen()
{
    if (device.load() != 0) return true;
    if (!sdlReady) return false;
    if (failed && now() - failedAt < kRetryDelay) return false;

    SDL_AudioDeviceID id = openStream(current);
    if (id == 0) {
        failed = true;
        failedAt = now();
        reportFailure("the sound device could not be opened");
        return false;
    }
    startStream(id);
    return true;
}

void AudioOutput::Impl::freshStreamForSpeech()
{
    const SDL_AudioDeviceID old = device.load();
    if (!serverBuffered || old == 0 || retired.load() != 0) return;
    {
        std::lock_guard lock(mixMutex);
        // Only for speech that is about to start, on a stream that has been
        // playing (a fresh one plays at once anyway), and with nothing else
        // to cut short. The old stream goes silent now, so that it cannot
        // begin the speech while the new one opens.
        if (lost || streams[current].blocks == 0 || mixer.speechFlowing() || !mixer.speechReady(kPeriodFrames) ||
            mixer.soundPlaying() || mixer.beeping())
            return;
        streams[current].live = false;
    }
    const int next = 1 - current;
    const SDL_AudioDeviceID id = openStream(next);
    {
        std::lock_guard lock(mixMutex);
        if (id == 0) {
            if (!lost) streams[current].live = true;  // the old stream goes on
            return;
        }
        streams[next].live = true;
        streams[next].blocks = 0;
    }
    ++freshStreams;
    current = next;
    retired.store(old);
    device.store(id);
    SDL_PauseAudioDevice(id, 0);
    postWake(kWakeHousekeeping);  // so the old stream is closed soon
}

void AudioOutput::Impl::discardPending()
{
    bool endWasMarked, soundWasPlaying;
    {
        std::lock_guard lock(mixMutex);
        endWasMarked = mixer.speechEndMarked();
        mixer.purgeSpeech();
        // A looping sound counts as playing until it is stopped, as without
        // a device.
        soundWasPlaying = mixer.soundPlaying() && !mixer.soundLooping();
        if (soundWasPlaying) mixer.stopSound();
    }
    if (endWasMarked) postWake(kWakeSpeech);
    if (soundWasPlaying) postWake(kWakeSound);
}

void AudioOutput::Impl::openForSpeech()
{
    if (outputLost()) {
        wakeReopener();  // the speech waits for the output
        return;
    }
    if (device.load() != 0) {
        freshStreamForSpeech();
        return;
    }
    {
        std::lock_guard lock(mixMutex);
        if (!mixer.speechReady(kPeriodFrames)) return;
    }
    if (ensureOpen()) return;
    bool endWasMarked;
    {
        std::lock_guard lock(mixMutex);
        endWasMarked = mixer.speechEndMarked();
        mixer.purgeSpeech();
    }
    if (endWasMarked) postWake(kWakeSpeech);
}

void AudioOutput::Impl::runReopener()
{
    std::unique_lock lock(reopenMutex);
    for (;;) {
        // No timer while the output plays or nothing waits for it.
        reopenCv.wait(lock, [&] { return reopenStop || reopenWanted; });
        if (reopenStop) return;
        reopenWanted = false;
        lock.unlock();
        const bool again = reopen();
        lock.lock();
        if (again) {
            reopenCv.wait_for(lock, kReopenInterval, [&] { return reopenStop; });
            reopenWanted = true;
        }
    }
}

bool AudioOutput::Impl::reopen()
{
    std::lock_guard deviceLock(deviceMutex);
    bool waiting, report;
    {
        std::lock_guard lock(mixMutex);
        if (!lost) return false;
        waiting = mixer.active();
        report = !lossReported;
        lossReported = true;
        if (report) outageSince = lostAt;
    }
    if (report) {
        std::fprintf(stderr, "The sound output was lost at %s; speech and sounds go on as soon as it is back.\n",
                     clockTime().c_str());
        std::fflush(stderr);
    }
    // The lost device, and an old stream, play nothing now. (Closing joins
    // their threads, which take mixMutex: not held here.)
    for (auto* slot : {&device, &retired}) {
        if (SDL_AudioDeviceID id = slot->exchange(0); id != 0) SDL_CloseAudioDevice(id);
    }
    if (!waiting) {
        holdSince = 0.0;  // opened again when something is to be played
        return false;
    }
    if (holdSince == 0.0) holdSince = now();
    ++reopens;
    if (SDL_AudioDeviceID id = openStream(current); id != 0) {
        {
            std::lock_guard lock(mixMutex);
            lost = false;
        }
        holdSince = 0.0;
        startStream(id);
        return false;
    }
    if (now() - holdSince < holdLimit) return true;
    // Gone for good, it seems: on as without a device, trying again when
    // something is to be played.
    holdSince = 0.0;
    {
        std::lock_guard lock(mixMutex);
        lost = false;
    }
    failed = true;
    failedAt = now();
    char what[96];
    std::snprintf(what, sizeof what, "the sound output was lost and did not come back within %g s", holdLimit);
    reportFailure(what);
    discardPending();
    return false;
}

AudioOutput::AudioOutput() : impl_(std::make_unique<Impl>())
{
    wakeEventType();
    // SDL_INIT_AUDIO | SDL_INIT_EVENTS, one at a time, so that the wake events
    // still reach the window when there is no audio at all.
    impl_->eventsReady = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    for (auto& stream : impl_->streams) stream.impl = impl_.get();
    keepSoundOutOfSharedMemory();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        impl_->sdlReady = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        const std::string name = driver != nullptr ? driver : "";
        impl_->serverBuffered = name == "pulseaudio" || name == "pipewire";
        impl_->reopener = std::thread([impl = impl_.get()] { impl->runReopener(); });
    } else {
        impl_->reportFailure("the audio system could not be started");
    }
}

AudioOutput::~AudioOutput()
{
    if (impl_->reopener.joinable()) {
        {
            std::lock_guard lock(impl_->reopenMutex);
            impl_->reopenStop = true;
            impl_->reopenCv.notify_one();
        }
        impl_->reopener.join();
    }
    {
        std::lock_guard lock(impl_->deviceMutex);
        for (auto* slot : {&impl_->device, &impl_->retired}) {
            SDL_AudioDeviceID id = slot->exchange(0);
            if (id != 0) SDL_CloseAudioDevice(id);
        }
    }
    if (impl_->sdlReady) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (impl_->eventsReady) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void AudioOutput::pushSpeech(const int16_t* samples, size_t count)
{
    if (samples == nullptr || count == 0) return;
    std::lock_guard deviceLock(impl_->deviceMutex);
    {
        std::lock_guard lock(impl_->mixMutex);
        impl_->mixer.pushSpeech(samples, count);
        impl_->lastActive = now();
    }
    impl_->openForSpeech();
}

void AudioOutput::purgeSpeech()
{
    bool endWasMarked;
    {
        std::lock_guard lock(impl_->mixMutex);
        endWasMarked = impl_->mixer.speechEndMarked();
        impl_->mixer.purgeSpeech();
    }
    if (endWasMarked) postWake(kWakeSpeech);
}

bool AudioOutput::speechPending() const
{
    std::lock_guard lock(impl_->mixMutex);
    return impl_->mixer.speechPending() > 0;
}

void AudioOutput::speechQueueEmpty()
{
    bool nowDone;
    {
        std::lock_guard lock(impl_->mixMutex);
        nowDone = impl_->mixer.markSpeechEnd();
    }
    if (nowDone) {
        postWake(kWakeSpeech);
        return;
    }
    // A text shorter than a block is played now that nothing follows it.
    std::lock_guard deviceLock(impl_->deviceMutex);
    impl_->openForSpeech();
}

int AudioOutput::sampleRate() const
{
    return kSpeechRate;
}

void AudioOutput::setSound(std::shared_ptr<const SoundData> data)
{
    std::lock_guard lock(impl_->mixMutex);
    impl_->mixer.setSound(std::move(data));
}

void AudioOutput::setSoundPosition(long frame)
{
    std::lock_guard lock(impl_->mixMutex);
    impl_->mixer.setSoundPosition(frame);
}

void AudioOutput::setSoundGain(double gain)
{
    std::lock_guard lock(impl_->mixMutex);
    impl_->mixer.setSoundGain(gain);
}

void AudioOutput::setSoundRate(int samplesPerSecond)
{
    std::lock_guard lock(impl_->mixMutex);
    impl_->mixer.setSoundRate(samplesPerSecond);
}

void AudioOutput::playSound(bool loop)
{
    bool endedAtOnce = false;
    {
        std::lock_guard deviceLock(impl_->deviceMutex);
        // While the output is lost the sound waits for it, as speech does.
        const bool lost = impl_->outputLost();
        bool open = !lost && impl_->ensureOpen();
        {
            std::lock_guard lock(impl_->mixMutex);
            if (open || lost || loop) impl_->mixer.playSound(loop);
            // Without a device a once-played sound is over at once; a looping
            // one counts as playing until it is stopped.
            if (!open && !lost && !loop) endedAtOnce = true;
            impl_->lastActive = now();
        }
        if (lost) impl_->wakeReopener();
    }
    if (endedAtOnce) postWake(kWakeSound);
}

void AudioOutput::stopSound()
{
    std::lock_guard lock(impl_->mixMutex);
    impl_->mixer.stopSound();
}

bool AudioOutput::soundPlaying() const
{
    std::lock_guard lock(impl_->mixMutex);
    return impl_->mixer.soundPlaying();
}

void AudioOutput::beep()
{
    std::lock_guard deviceLock(impl_->deviceMutex);
    // A beep is a moment's answer: not kept for an output that is lost.
    if (impl_->outputLost()) return;
    bool open = impl_->ensureOpen();
    std::lock_guard lock(impl_->mixMutex);
    if (!open) return;
    impl_->mixer.beep();
    impl_->lastActive = now();
}

double AudioOutput::housekeepingDue() const
{
    if (impl_->retired.load() != 0) return 0.0;
    if (impl_->device.load() == 0) return std::numeric_limits<double>::infinity();
    std::lock_guard lock(impl_->mixMutex);
    // A lost device is the reopener's to close.
    if (impl_->lost) return std::numeric_limits<double>::infinity();
    if (impl_->mixer.active()) return impl_->closeDelay;
    return std::max(0.0, impl_->lastActive + impl_->closeDelay - now());
}

void AudioOutput::housekeeping()
{
    std::lock_guard deviceLock(impl_->deviceMutex);
    // Closing joins the device's audio thread, which takes mixMutex: not
    // held here.
    if (SDL_AudioDeviceID old = impl_->retired.exchange(0); old != 0) SDL_CloseAudioDevice(old);
    SDL_AudioDeviceID id = impl_->device.load();
    if (id == 0) return;
    {
        std::lock_guard lock(impl_->mixMutex);
        if (impl_->lost) return;
        // A little early is fine: a wait whose timeout was rounded down must
        // not come back to find the device still open and spin.
        if (impl_->mixer.active() || now() - impl_->lastActive < impl_->closeDelay - kCloseSlack) return;
    }
    impl_->device.store(0);
    SDL_CloseAudioDevice(id);
}

uint32_t AudioOutput::wakeEventType()
{
    static const uint32_t type = [] {
        Uint32 t = SDL_RegisterEvents(1);
        return t == Uint32(-1) ? Uint32(SDL_USEREVENT) : t;
    }();
    return type;
}

// ---------------------------------------------------------------------------
// AudioOutputProbe

void AudioOutputProbe::setObserver(AudioOutput& output, std::function<void(const Block&)> observer)
{
    std::lock_guard lock(output.impl_->mixMutex);
    output.impl_->observer = std::move(observer);
}

bool AudioOutputProbe::deviceOpen(const AudioOutput& output)
{
    return output.impl_->device.load() != 0;
}

bool AudioOutputProbe::deviceFailed(const AudioOutput& output)
{
    return !output.impl_->sdlReady || output.impl_->failed;
}

bool AudioOutputProbe::outputLost(const AudioOutput& output)
{
    return output.impl_->outputLost();
}

int AudioOutputProbe::reopenAttempts(const AudioOutput& output)
{
    return output.impl_->reopens.load();
}

int AudioOutputProbe::outputRate(const AudioOutput& output)
{
    return deviceOpen(output) ? kOutputRate : 0;
}

int AudioOutputProbe::periodFrames(const AudioOutput& output)
{
    return deviceOpen(output) ? output.impl_->obtainedPeriod.load() : 0;
}

void AudioOutputProbe::setCloseDelay(AudioOutput& output, double seconds)
{
    std::lock_guard lock(output.impl_->mixMutex);
    output.impl_->closeDelay = seconds;
}

void AudioOutputProbe::setHoldLimit(AudioOutput& output, double seconds)
{
    std::lock_guard lock(output.impl_->deviceMutex);
    output.impl_->holdLimit = seconds;
}

int AudioOutputProbe::freshStreams(const AudioOutput& output)
{
    return output.impl_->freshStreams.load();
}

double AudioOutputProbe::monotonicNow()
{
    return now();
}

}  // namespace platform::sdl
