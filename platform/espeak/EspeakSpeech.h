#pragma once
// The speech synthesiser of the real platform: libespeak-ng in-process. Texts
// are synthesised in order on one worker thread and their samples handed to a
// SpeechSink (the program's audio output), so a purge silences at once.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/SpeechSink.h"

namespace platform::espeak {

class EspeakSpeech : public platform::Speech {
public:
    explicit EspeakSpeech(SpeechSink& sink);
    // Starts the engine (its data files and voice list) ahead of the first
    // speech object; may run on another thread while the program starts.
    static void prepareEngine();
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    void recreate() override;
    int voiceCount() const override;
    void setVoice(int index) override;
    void setRate(int rate) override;
    int rate() const override;
    void setVolume(int volume) override;
    void speak(const std::string& text, int flags) override;
    bool speaking() const override;

    // The espeak-ng name ("language+variant") of voice `index`.
    std::string voiceName(int index) const;

private:
    struct Item {
        uint64_t serial = 0;
        std::string text;
        int voice = 0;
        int rate = 0;
        int volume = 100;
    };

    void purge();
    void run();  // the worker
    void synthesise(const Item& item, uint64_t epoch);
    bool deliver(const int16_t* samples, int count);  // from the synth callback; false aborts
    friend struct EngineAccess;                       // the engine's callback (EspeakSpeech.cpp)

    struct Voice {
        std::string name;
        int level = 100;
    };

    SpeechSink& sink_;
    std::vector<Voice> voices_;
    int engineRate_ = 0;

    mutable std::mutex mutex_;        // the queue and the settings
    std::condition_variable workCv_;  // the worker waits for texts
    std::condition_variable doneCv_;  // speak(text, 0) waits for its text
    std::deque<Item> queue_;
    uint64_t nextSerial_ = 1;
    uint64_t doneSerial_ = 0;  // every text up to this one is finished
    bool busy_ = false;        // a text is being synthesised
    uint64_t busyEpoch_ = 0;
    bool stop_ = false;
    int voice_ = 0;
    int rate_ = 0;
    int volume_ = 100;

    // A purge bumps the epoch; samples of an older epoch are never delivered.
    std::mutex pushMutex_;  // held while checking the epoch and pushing
    std::atomic<uint64_t> epoch_{0};
    std::atomic<bool> stopping_{false};

    // The worker's own state for the text being synthesised.
    uint64_t synthEpoch_ = 0;
    int synthVolume_ = 100;
    bool leadingSilence_ = true;
    // Resampling runs on across the engine's chunks: the last sample of one
    // chunk is interpolated with the first of the next.
    double resamplePos_ = 0.0;
    std::vector<int16_t> extended_;
    std::vector<int16_t> scratch_;

    std::thread worker_;
};

}  // namespace platform::espeak
