#include "platform/espeak/EspeakSpeech.h"

#include "platform/EngineTables.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace platform::espeak {

// espeak-ng is one engine per process: it is initialised once, and every
// call into it is made with engineMutex held, by the worker of one speech
// object at a time.
struct EngineAccess {
    static int callback(short* wav, int count, espeak_EVENT* /*events*/)
    {
        EspeakSpeech* self = current;
        if (self == nullptr) return 1;
        return self->deliver(wav, count) ? 0 : 1;
    }
    static inline EspeakSpeech* current = nullptr;  // set by the synthesising worker
};

namespace {

constexpr int kBufferMs = 20;  // the engine hands over samples every 20 ms of speech
// The shared rate rule names the engine's own limits.
static_assert(kSlowestWordsPerMinute == espeakRATE_MINIMUM && kFastestWordsPerMinute == espeakRATE_MAXIMUM);
constexpr auto kDrainPoll = std::chrono::milliseconds(4);

std::mutex& engineMutex()
{
    static std::mutex m;
    return m;
}

struct Engine {
    int sampleRate = -1;  // -1: espeak-ng could not initialise
    std::string dataPath;
    struct Voice {
        std::string name;
        int level;
    };
    std::vector<Voice> voices;  // the candidates this machine accepts
    std::string loadedVoice;
};

bool variantExists(const Engine& engine, const std::string& name)
{
    auto plus = name.find('+');
    if (plus == std::string::npos) return true;
    // espeak-ng accepts any "+variant" and silently ignores a missing one,
    // which would give a voice that sounds like another: check the file.
    std::error_code ec;
    std::filesystem::path file = std::filesystem::path(engine.dataPath) / "voices" / "!v" / name.substr(plus + 1);
    return std::filesystem::is_regular_file(file, ec);
}

// With engineMutex held.
Engine& engine()
{
    static Engine e = [] {
        Engine engine;
        int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) return engine;
        engine.sampleRate = rate;
        const char* path = nullptr;
        espeak_Info(&path);
        if (path != nullptr) engine.dataPath = path;
        espeak_SetSynthCallback(&EngineAccess::callback);
        for (const auto& choice : candidateVoices()) {
            for (const auto& name : choice.names) {
                if (espeak_SetVoiceByName(name.c_str()) == EE_OK && variantExists(engine, name)) {
                    engine.voices.push_back({name, choice.level});
                    break;
                }
            }
        }
        if (!engine.voices.empty() && espeak_SetVoiceByName(engine.voices[0].name.c_str()) == EE_OK) {
            engine.loadedVoice = engine.voices[0].name;
        }
        return engine;
    }();
    return e;
}

}  // namespace

void EspeakSpeech::prepareEngine()
{
    std::lock_guard lock(engineMutex());
    engine();
}

EspeakSpeech::EspeakSpeech(SpeechSink& sink) : sink_(sink)
{
    {
        std::lock_guard lock(engineMutex());
        Engine& e = engine();
        engineRate_ = e.sampleRate;
        for (const auto& v : e.voices) voices_.push_back({v.name, v.level});
    }
    if (!voices_.empty()) worker_ = std::thread([this] { run(); });
}

EspeakSpeech::~EspeakSpeech()
{
    {
        std::lock_guard push(pushMutex_);
        std::lock_guard lock(mutex_);
        stop_ = true;
        stopping_ = true;
        queue_.clear();
        ++epoch_;
        sink_.purgeSpeech();
    }
    workCv_.notify_all();
    doneCv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void EspeakSpeech::recreate()
{
    purge();
    std::lock_guard lock(mutex_);
    voice_ = 0;
    rate_ = 0;
    volume_ = 100;
}

int EspeakSpeech::voiceCount() const
{
    return int(voices_.size());
}

std::string EspeakSpeech::voiceName(int index) const
{
    if (index < 0 || index >= int(voices_.size())) return {};
    return voices_[size_t(index)].name;
}

void EspeakSpeech::setVoice(int index)
{
    std::lock_guard lock(mutex_);
    voice_ = voices_.empty() ? 0 : std::clamp(index, 0, int(voices_.size()) - 1);
}

void EspeakSpeech::setRate(int rate)
{
    std::lock_guard lock(mutex_);
    rate_ = rate;
}

int EspeakSpeech::rate() const
{
    std::lock_guard lock(mutex_);
    return rate_;
}

void EspeakSpeech::setVolume(int volume)
{
    std::lock_guard lock(mutex_);
    volume_ = std::clamp(volume, 0, 100);
}

void EspeakSpeech::purge()
{
    {
        // pushMutex_ first: no sample of the old epoch can reach the sink
        // after the sink has been purged.
        std::lock_guard push(pushMutex_);
        std::lock_guard lock(mutex_);
        queue_.clear();
        doneSerial_ = nextSerial_ - 1;
        ++epoch_;
        sink_.purgeSpeech();
    }
    doneCv_.notify_all();
}

void EspeakSpeech::speak(const std::string& text, int flags)
{
    const bool purgeFirst = (flags & kPurge) != 0;
    const bool wait = (flags & kQueue) == 0;
    if (purgeFirst) purge();
    if (text.empty() && (purgeFirst || !wait)) return;
    if (voices_.empty()) return;

    std::unique_lock lock(mutex_);
    const uint64_t serial = nextSerial_++;
    queue_.push_back(Item{serial, text, voice_, rate_, volume_});
    workCv_.notify_one();
    if (!wait) return;

    // Until this text has been synthesised (or purged) ...
    doneCv_.wait(lock, [&] { return doneSerial_ >= serial || stop_; });
    // ... and its last sample has left the sink. The sink has no way to call
    // back, so this part looks again every few milliseconds (a timed wait,
    // which a purge also ends).
    const uint64_t epoch = epoch_.load();
    while (!stop_ && epoch_.load() == epoch && sink_.speechPending()) {
        doneCv_.wait_for(lock, kDrainPoll);
    }
}

bool EspeakSpeech::speaking() const
{
    std::lock_guard lock(mutex_);
    if (!queue_.empty()) return true;
    if (busy_ && busyEpoch_ == epoch_.load()) return true;
    return sink_.speechPending();
}

void EspeakSpeech::run()
{
    for (;;) {
        Item item;
        uint64_t epoch;
        {
            std::unique_lock lock(mutex_);
            workCv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            item = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            epoch = epoch_.load();
            busyEpoch_ = epoch;
        }
        if (!item.text.empty()) synthesise(item, epoch);
        bool idle;
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            doneSerial_ = std::max(doneSerial_, item.serial);
            idle = queue_.empty() && !stop_;
        }
        if (idle) sink_.speechQueueEmpty();
        doneCv_.notify_all();
    }
}

void EspeakSpeech::synthesise(const Item& item, uint64_t epoch)
{
    std::lock_guard engineLock(engineMutex());
    Engine& e = engine();
    if (epoch != epoch_.load() || stopping_) return;

    const Voice& voice = voices_[size_t(std::clamp(item.voice, 0, int(voices_.size()) - 1))];
    if (e.loadedVoice != voice.name) {
        if (espeak_SetVoiceByName(voice.name.c_str()) == EE_OK) e.loadedVoice = voice.name;
    }
    espeak_SetParameter(espeakRATE, wordsPerMinute(item.rate), 0);
    espeak_SetParameter(espeakVOLUME, voice.level, 0);  // levelling; the user's volume scales the samples

    synthEpoch_ = epoch;
    synthVolume_ = item.volume;
    leadingSilence_ = true;
    resamplePos_ = 0.0;
    extended_.clear();
    EngineAccess::current = this;
    // Every text ends with the engine's own sentence pause (shorter at
    // higher rates), so texts never run into each other, whether queued or
    // waited for; it is silence at the end, so a purge cuts it and the next
    // text after a silence still starts at once.
    espeak_Synth(item.text.c_str(), item.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakENDPAUSE,
                 nullptr, nullptr);
    EngineAccess::current = nullptr;
}

bool EspeakSpeech::deliver(const int16_t* samples, int count)
{
    if (stopping_ || epoch_.load() != synthEpoch_) return false;  // purged: abort the text
    if (samples == nullptr || count <= 0) return true;

    // The engine starts each text with up to 50 ms of exact silence: dropped,
    // so the first word starts as soon as it can.
    if (leadingSilence_) {
        int skip = 0;
        while (skip < count && samples[skip] == 0) ++skip;
        if (skip == count) return true;
        samples += skip;
        count -= skip;
        leadingSilence_ = false;
    }

    // Volume, and the sink's rate if it is not the engine's.
    const int sinkRate = sink_.sampleRate();
    scratch_.clear();
    if (sinkRate == engineRate_ || sinkRate <= 0) {
        scratch_.assign(samples, samples + count);
    } else {
        // extended_ holds the previous chunk's last sample, then this chunk.
        if (extended_.size() > 1) extended_.erase(extended_.begin(), extended_.end() - 1);
        extended_.insert(extended_.end(), samples, samples + count);
        const double step = double(engineRate_) / double(sinkRate);
        const double last = double(extended_.size() - 1);
        double pos = resamplePos_;
        for (; pos < last; pos += step) {
            const size_t i = size_t(pos);
            const double frac = pos - double(i);
            scratch_.push_back(int16_t(std::lround(extended_[i] + (extended_[i + 1] - extended_[i]) * frac)));
        }
        resamplePos_ = pos - last;
    }
    if (synthVolume_ < 100) {
        for (auto& s : scratch_) s = int16_t(int(s) * synthVolume_ / 100);
    }
    if (scratch_.empty()) return true;

    std::lock_guard push(pushMutex_);
    if (stopping_ || epoch_.load() != synthEpoch_) return false;
    sink_.pushSpeech(scratch_.data(), scratch_.size());
    return true;
}

}  // namespace platform::espeak
