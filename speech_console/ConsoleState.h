#pragma once
// The parts of the speech console's state, each with the few operations the
// console needs of it. The console owns one of each and shows them by name,
// to read only (keys(), transcript(), settings(), prompts(), gates(),
// sounds()).

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/Keys.h"

namespace console {

using platform::Key;

constexpr int kMaxSeats = 10;
constexpr int kTranscriptLines = 30;

// What the speech starts with where no settings file says otherwise.
constexpr int kDefaultVoice = 0;  // the first voice
constexpr int kDefaultRate = 0;
constexpr int kDefaultSeatVolume = 95;
constexpr int kDefaultSoundVolume = 0;  // full loudness

// A spoken yes/no choice; None: another key was pressed instead.
enum class Answer { None, Yes, No };

// The key last pressed, as the code of the key and the character it types.
// Both empty: no key waits to be acted on.
class KeyState {
public:
    Key last() const { return code_; }
    const std::string& lastChar() const { return char_; }
    // A key waits to be acted on.
    bool pending() const { return code_ != Key::None; }
    bool empty() const { return code_ == Key::None && char_.empty(); }

    void set(Key code, std::string character)
    {
        code_ = code;
        char_ = std::move(character);
    }
    // The code alone: a routine that ends reads as this key (F1: the
    // interrupted prompt again), whatever was typed.
    void setLast(Key code) { code_ = code; }
    void setLastChar(std::string character) { char_ = std::move(character); }
    void clearLast() { code_ = Key::None; }
    void clearLastChar() { char_.clear(); }
    void clear()
    {
        clearLast();
        clearLastChar();
    }

private:
    Key code_ = Key::None;
    std::string char_;
};

// What the turn said, for its replay, and the last prompt spoken. Lines are
// 1 to size(); line 0 is where a speak step writes while recording is off.
class Transcript {
public:
    int size() const { return count_; }
    const std::string& line(int i) const { return lines_[static_cast<size_t>(i)]; }
    // A new turn (or result) starts with no lines.
    void clear() { count_ = 0; }

    // While recording, every speak step adds its line; otherwise it only
    // overwrites the current last one.
    bool recording() const { return recording_; }
    void setRecording(bool on) { recording_ = on; }

    // Adds a line, unless kTranscriptLines are there already (a full
    // transcript keeps the turn's first lines). Every addition goes through
    // here.
    void add(const std::string& text)
    {
        lastAdded_ = count_ < kTranscriptLines;
        if (!lastAdded_) return;
        ++count_;
        lines_[static_cast<size_t>(count_)] = text;
    }
    // Recording off: the current last line (or line 0) is overwritten.
    void replaceLast(const std::string& text)
    {
        lines_[static_cast<size_t>(std::clamp(count_, 0, kTranscriptLines))] = text;
        lastAdded_ = false;
    }
    // Drops the last line, but only when the last addition added one: a
    // question left out of a full transcript must not cost the turn a real line.
    void dropLastAdded()
    {
        if (lastAdded_ && count_ > 0) --count_;
    }

    // What the rate setting says again when it ends.
    const std::string& lastPrompt() const { return lastPrompt_; }
    void setLastPrompt(std::string text) { lastPrompt_ = std::move(text); }

private:
    std::array<std::string, kTranscriptLines + 1> lines_{};
    int count_ = 0;
    bool recording_ = false;
    // The last addition added a line that dropLastAdded may drop.
    bool lastAdded_ = false;
    std::string lastPrompt_;
};

// The voice, rate and volumes in use, as the settings file keeps them, and
// how many voices there are to choose from.
class Settings {
public:
    Settings() { restoreDefaults(); }
    // The voice, rate and volumes back to their defaults; the voices counted stay.
    void restoreDefaults()
    {
        voice_ = kDefaultVoice;
        rate_ = kDefaultRate;
        soundVolume_ = kDefaultSoundVolume;
        setAllSeatVolumes(kDefaultSeatVolume);
    }

    int voice() const { return voice_; }
    void setVoice(int voice) { voice_ = voice; }
    // The highest voice number (one less than the voices there are).
    int lastVoice() const { return lastVoice_; }
    void setLastVoice(int voice) { lastVoice_ = voice; }
    // On to the voice after the one in use, round to the first after the last.
    void stepToNextVoice() { voice_ = voice_ + 1 > lastVoice_ ? 0 : voice_ + 1; }

    int rate() const { return rate_; }
    void setRate(int rate) { rate_ = rate; }

    int soundVolume() const { return soundVolume_; }
    void setSoundVolume(int volume) { soundVolume_ = volume; }

    // Each seat's speech volume. Seats are 1 to kMaxSeats; slot 0 is unused.
    int seatVolume(int seat) const { return seatVolumes_[static_cast<size_t>(seat)]; }
    void setSeatVolume(int seat, int volume) { seatVolumes_[static_cast<size_t>(seat)] = volume; }
    const std::array<int, kMaxSeats + 1>& seatVolumes() const { return seatVolumes_; }
    void setAllSeatVolumes(int volume) { seatVolumes_.fill(volume); }

private:
    int voice_;
    int lastVoice_ = 0;
    int rate_;
    int soundVolume_;
    std::array<int, kMaxSeats + 1> seatVolumes_{};
};

// What the last text entry and yes/no question got.
class PromptAnswers {
public:
    const std::string& enteredText() const { return enteredText_; }
    void setEnteredText(std::string text) { enteredText_ = std::move(text); }
    Answer answer() const { return answer_; }
    void setAnswer(Answer answer) { answer_ = answer; }
    // A yes/no choice starts on no (the board game, once its settings file is read).
    bool answerDefaultsToNo() const { return defaultsToNo_; }
    void setAnswerDefaultsToNo(bool no) { defaultsToNo_ = no; }

private:
    std::string enteredText_;
    Answer answer_ = Answer::None;
    bool defaultsToNo_ = false;
};

// What the program lets the console do at the moment, and whether the
// players are all seated.
class Gates {
public:
    // Spoken lines go to the game log.
    bool logging() const { return logging_; }
    void setLogging(bool on) { logging_ = on; }
    // The settings and help keys act.
    bool specialKeys() const { return specialKeys_; }
    void setSpecialKeys(bool on) { specialKeys_ = on; }
    // Every player is seated: the volume key waits until then.
    bool everyoneSeated() const { return seated_; }
    void setEveryoneSeated() { seated_ = true; }
    // The keys that ask where the players stand (the game's whereTheyStand)
    // are answered wherever they come, outside the waits that read them
    // themselves: during a turn, and at its yes/no questions.
    bool whereTheyStand() const { return whereTheyStand_; }
    void setWhereTheyStand(bool on) { whereTheyStand_ = on; }

private:
    bool logging_ = false;
    bool specialKeys_ = false;
    bool whereTheyStand_ = false;
    bool seated_ = false;
};

// How the game's sounds play.
class SoundState {
public:
    static constexpr int kDefaultFrequency = 11026;
    // The menu's music and the game's sad trombone play one sample a second
    // above their files' own rate, as they always have: nobody hears it.
    static constexpr int kAboveOwnRate = 1;

    // The playback rate of the step and spin sounds.
    int frequency() const { return frequency_; }
    void setFrequency(int frequency) { frequency_ = frequency; }

private:
    int frequency_ = kDefaultFrequency;
};

}  // namespace console
