#include "speech_console/Console.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/SpokenText.h"
#include "speech_console/Files.h"
#include "speech_console/Pacing.h"
#include "speech_console/Text.h"

namespace console {

using platform::Speech;

Console::Console(Program program, platform::Platform& platform) : program_(std::move(program)), platform_(platform)
{
    if (!program_.rules) throw std::invalid_argument("a console needs its program's rules");
    restoreStartState();
    // The programs that refuse a close install their own handler.
    platform_.window().setHandlers(windowHandlers({}));
}

platform::Window::Handlers Console::windowHandlers(std::function<void()> closeRequest)
{
    closeRequest_ = std::move(closeRequest);
    return {
        [this](int key) {
            journal_.take(cutsLine(key) ? platform::journal::Kind::Cut : platform::journal::Kind::Key, key);
            if (lineWatch_ == LineWatch::Off) {
                keyDown(key);
                return;
            }
            // The cutting key is spent here: it answers no question and
            // ends no wait. Every other key keeps its place.
            if (cutsLine(key)) {
                linePressedCut_ = true;
                if (platform::keyOf(key) == kSkipKey) skipping_ = true;
            } else if (lineWatch_ == LineWatch::SoundKeysCut) {
                // A sound or a pause takes keys as any wait does.
                keyDown(key);
            } else {
                heldEvents_.push(key);
            }
        },
        [this] {
            journal_.take(platform::journal::Kind::Close);
            if (lineWatch_ != LineWatch::Off && lineWatch_ != LineWatch::SoundKeysCut) {
                heldEvents_.push(kHeldClose);
            } else if (closeRequest_) {
                pending_ = Pending::Close;
            }
        },
        // The events after a cutting key stay in the window for what comes next.
        [this] { return pending_ != Pending::None || linePressedCut_; },
    };
}

bool Console::cutsLine(int virtualKey) const
{
    if (lineWatch_ != LineWatch::KeysCut && lineWatch_ != LineWatch::SoundKeysCut) return false;
    const Key code = platform::keyOf(virtualKey);
    return code == Key::Space || code == Key::Enter || code == Key::Tab || code == kSkipKey;
}

void Console::windowEvents(bool wait, double timeoutSeconds, bool keyWait)
{
    // A timed wait or one on a line is no moment of its own: how many of
    // them a pause or a line takes depends on the clock.
    if (!wait || keyWait) journal_.beginMoment();
    try {
        if (wait) {
            platform_.window().waitEvents(timeoutSeconds, keyWait);
        } else {
            platform_.window().pumpEvents();
        }
    } catch (const platform::Terminated&) {
        journal_.take(platform::journal::Kind::Signal);
        throw;
    }
}

void Console::restoreStartState()
{
    sounds_ = SoundState{};
    gates_ = Gates{};
    gates_.setSpecialKeys(rules().specialKeysFromStart());
    transcript_.setRecording(false);
    settings_.restoreDefaults();
    prompts_.setAnswerDefaultsToNo(false);
}

int Console::playerCount() const
{
    return game_ ? game_->playerCount() : 0;
}

int Console::currentPlayer() const
{
    int seat = game_ ? game_->currentPlayer() : 1;
    return seat >= 1 && seat <= kMaxSeats ? seat : 1;
}

std::string Console::playerName(int seat) const
{
    return game_ ? game_->playerName(seat) : "";
}

int Console::seatVoice(int seat) const
{
    return game_ ? game_->seatVoice(seat) : kDefaultVoice;
}

void Console::speak(const std::string& text, int flags)
{
    platform_.speech().speak(text, flags);
}

void Console::keyDown(int virtualKey)
{
    if (keys_.last() != Key::None || !keys_.lastChar().empty() || !laterKeys_.empty()) {
        laterKeys_.push(virtualKey);
        return;
    }
    takeKey(virtualKey);
}

void Console::takeKey(int virtualKey)
{
    const Key key = platform::keyOf(virtualKey);
    // Where the players stand is asked for between the turn's lines: the
    // answer comes once the window's pump has returned, and no key is left
    // for what waits. A yes/no question takes the key itself.
    if (!inSpecialRoutine_ && !inYesNo_ && tellsWhereTheyStand(key)) {
        standingsKey_ = key;
        pending_ = Pending::WhereTheyStand;
        return;
    }
    keys_.set(key, text::keyChar(virtualKey));
    // A routine's own keys are keys, not routines of their own.
    if (!inSpecialRoutine_ && startsRoutine(keys_.last())) pending_ = Pending::Routine;
}

bool Console::startsRoutine(Key key) const
{
    // Only the special keys the program takes, and only where it allows
    // them; elsewhere they are ordinary keys.
    return gates_.specialKeys() &&
           std::find(program_.specialKeys.begin(), program_.specialKeys.end(), key) != program_.specialKeys.end();
}

void Console::runPending()
{
    const Pending what = pending_;
    pending_ = Pending::None;
    if (what == Pending::Close) closeRequest_();
    if (what == Pending::Routine) runSpecialRoutines();
    if (what == Pending::WhereTheyStand) sayWhereTheyStand(standingsKey_);
}

bool Console::tellsWhereTheyStand(Key key) const
{
    return gates_.whereTheyStand() && game_ != nullptr && !game_->whereTheyStand(key).empty();
}

void Console::sayWhereTheyStand(Key key)
{
    // Asked for, not part of the turn: neither logged nor replayed. A key
    // that asks again waits for these lines, as every key does while a line
    // plays.
    inSpecialRoutine_ = true;
    for (const std::string& line : game_->whereTheyStand(key)) {
        if (speakWatched(line, LineWatch::KeysCut)) break;
    }
    inSpecialRoutine_ = false;
}

void Console::runSpecialRoutines()
{
    // Each test reads the key state the routine before it left.
    inSpecialRoutine_ = true;
    const auto run = [this](Key key, AfterRoutine (Console::*routine)()) {
        if (keys_.last() != key || !startsRoutine(key)) return;
        // The interrupted wait takes a routine's end for F1, the key that
        // asks for its prompt again; only here does a routine's end reach
        // the key state.
        if ((this->*routine)() == AfterRoutine::SayPromptAgain) keys_.setLast(Key::F1);
    };
    run(Key::Control, &Console::adjustRate);
    run(Key::F2, &Console::readInstructions);
    run(Key::F3, &Console::readSpecialKeys);
    run(Key::F11, &Console::adjustVolumes);
    run(Key::F12, &Console::changeVoice);
    inSpecialRoutine_ = false;
}

void Console::takeLaterKeys(bool whenCodeEmpty)
{
    // A routine the key runs may leave the key state empty (the rate setting
    // does): then the next press has its turn at once.
    while (!laterKeys_.empty() && keys_.last() == Key::None && (whenCodeEmpty || keys_.lastChar().empty())) {
        const int key = laterKeys_.front();
        laterKeys_.pop();
        takeKey(key);
        runPending();
    }
}

bool Console::deliverHeld()
{
    while (!heldEvents_.empty()) {
        const int event = heldEvents_.front();
        heldEvents_.pop();
        if (event != kHeldClose) {
            keyDown(event);
        } else if (closeRequest_) {
            pending_ = Pending::Close;
        }
        if (pending_ != Pending::None) return false;
    }
    return true;
}

void Console::pumpEvents()
{
    takeLaterKeys(false);
    // What came while a line played came before what the window holds now.
    if (deliverHeld()) windowEvents(false);
    runPending();
}

void Console::waitEvents(double timeoutSeconds, EndsOn endsOn)
{
    // Held events are pending ones: no sleep before them.
    if (heldEvents_.empty()) {
        windowEvents(true, timeoutSeconds, endsOn == EndsOn::KeyPress);
    } else if (deliverHeld()) {
        windowEvents(false);
    }
    runPending();
    takeLaterKeys(true);
}

void Console::pumpUntil(const std::function<bool()>& done, EndsOn endsOn)
{
    pumpEvents();
    // A wait for a key that empties only the key code still gets the press
    // that waits.
    takeLaterKeys(true);
    while (!done()) waitEvents(platform::kForever, endsOn);
}

void Console::clearKeys()
{
    if (!rules().clearingForgetsTypeAhead()) {
        keys_.clearLast();
        pumpEvents();
        keys_.clearLastChar();
        pumpEvents();
        return;
    }
    // Keys already queued are consumed and forgotten.
    for (;;) {
        keys_.clearLast();
        pumpEvents();
        keys_.clearLastChar();
        pumpEvents();
        if (keys_.last() == Key::None) {
            pumpEvents();
            if (keys_.lastChar().empty()) break;
        }
    }
    pumpEvents();
}

void Console::allowCutting(bool allowed)
{
    cuttingAllowed_ = allowed;
    // The turn's end ends a skip.
    if (!allowed) skipping_ = false;
}

void Console::waitForKey()
{
    // The player is asked for a key: what follows is heard again.
    skipping_ = false;
    clearKeys();
    pumpUntil([this] { return keys_.last() != Key::None; }, EndsOn::KeyPress);
    stopSpeech();
}

void Console::nextKey()
{
    skipping_ = false;
    dropKey();
    pumpUntil([this] { return keys_.last() != Key::None; }, EndsOn::KeyPress);
    stopSpeech();
}

void Console::dropKey()
{
    keys_.clear();
}

void Console::say(const std::string& text)
{
    sayWith(text, Speech::kWait, speakingKeys());
}

void Console::sayQueued(const std::string& text)
{
    sayWith(text, Speech::kQueue, speakingKeys());
}

Console::PendingKeys Console::speakingKeys() const
{
    return rules().speakingForgetsKeys() ? PendingKeys::Cleared : PendingKeys::Kept;
}

void Console::sayWith(const std::string& text, int flags, PendingKeys keys)
{
    if (keys == PendingKeys::Cleared) clearKeys();
    if (gates_.logging()) logLine(text);
    speak(text, flags);
}

void Console::stopSpeech()
{
    speak("", Speech::kPurge);
}

void Console::echoKey()
{
    platform::Speech& voice = platform_.speech();
    // A rate at the very top of its range (from a hand-edited file) stays there.
    const int rate = settings_.rate();
    voice.setRate(rate > std::numeric_limits<int>::max() - kEchoRateSteps ? std::numeric_limits<int>::max()
                                                                          : rate + kEchoRateSteps);
    voice.speak("", Speech::kPurge);
    // A key's control character (Escape, Tab, Backspace) is nothing a player
    // could read: it only silences, as F1 does.
    const std::string& character = keys_.lastChar();
    if (keys_.last() != Key::F1 && platform::visibleLine(character) == character) {
        voice.speak(character, Speech::kQueue);
    }
    voice.setRate(rate);
}

void Console::pauseFor(double seconds)
{
    platform::Clock& clock = platform_.clock();
    const double start = clock.monotonic();
    pumpEvents();
    for (;;) {
        double left = seconds - (clock.monotonic() - start);
        if (left <= 0) break;
        waitEvents(left, EndsOn::AnyEvent);
    }
}

void Console::dropLastAnswer()
{
    transcript_.dropLastAdded();
    dropKey();
}

void Console::speakAndRecord(const std::string& text)
{
    speakStep(text, cuttingAllowed_ ? Speech::kWaitWithEvents : Speech::kWait);
}

void Console::sayAnswer(const std::string& text)
{
    if (!cuttingAllowed_) {
        say(text);
        return;
    }
    // As say: the keys before it forgotten, the text logged.
    if (speakingKeys() == PendingKeys::Cleared) clearKeys();
    if (gates_.logging()) logLine(text);
    speakWatched(text, LineWatch::KeysCut);
}

void Console::finishSpeech()
{
    // A blank waited for returns once everything queued before it is spoken.
    if (cuttingAllowed_) {
        speakWatched(" ", LineWatch::KeysCut);
    } else {
        speak(" ", Speech::kWait);
    }
    pumpEvents();
}

bool Console::watchTurnWait(const std::function<double()>& secondsLeft)
{
    struct Watch {
        Console& con;
        explicit Watch(Console& c) : con(c) { con.lineWatch_ = LineWatch::SoundKeysCut; }
        ~Watch()
        {
            con.lineWatch_ = LineWatch::Off;
            con.linePressedCut_ = false;
        }
    };
    Watch watch(*this);
    pumpEvents();
    takeLaterKeys(true);
    for (;;) {
        if (linePressedCut_) return true;
        const double left = secondsLeft();
        if (left <= 0) return false;
        waitEvents(left, EndsOn::AnyEvent);
    }
}

bool Console::playWatched(const std::string& name)
{
    if (!cuttingAllowed_) {
        play(name);
        return false;
    }
    clearKeys();
    if (skipping_) return true;
    platform::Sound& sound = platform_.sound();
    loadAtSoundVolume(name, sounds_.frequency());
    sound.play(false);
    const bool cut = watchTurnWait([&] { return sound.playing() ? platform::kForever : 0.0; });
    sound.stop();
    sound.release();
    return cut;
}

bool Console::pauseWatched(double seconds)
{
    if (!cuttingAllowed_) {
        pauseFor(seconds);
        return false;
    }
    if (skipping_) return true;
    platform::Clock& clock = platform_.clock();
    const double start = clock.monotonic();
    return watchTurnWait([&] { return seconds - (clock.monotonic() - start); });
}

void Console::queueAndRecord(const std::string& text)
{
    speakStep(text, Speech::kQueue);
}

void Console::speakStep(const std::string& text, int flags)
{
    if (gates_.logging()) {
        logLine(text);
        pumpEvents();
    }
    if (flags == Speech::kWaitWithEvents) {
        speakWatched(text, LineWatch::KeysCut);
    } else {
        speak(text, flags);
    }
    transcript_.setLastPrompt(text);
    if (transcript_.recording()) {
        transcript_.add(text);
        return;
    }
    transcript_.replaceLast(text);
}

void Console::speakClosingWords(const std::string& text)
{
    speakWatched(text, LineWatch::NothingCuts);
}

bool Console::speakWatched(const std::string& text, LineWatch how)
{
    platform::Speech& speech = platform_.speech();
    speak(text, Speech::kWaitWithEvents);
    // Skipped: said and cut at once, so that the display and standard
    // output still show it. What the player asks for meanwhile (where they
    // stand, a special key's reading) is heard.
    if (how == LineWatch::KeysCut && skipping_ && !inSpecialRoutine_) {
        stopSpeech();
        return true;
    }
    // Blocks on events and the end of speech, never on a timer. However the
    // wait ends (the program told to end among the ways), the window's
    // events are the console's again afterwards.
    struct Watch {
        Console& con;
        Watch(Console& c, LineWatch how) : con(c) { con.lineWatch_ = how; }
        ~Watch()
        {
            con.lineWatch_ = LineWatch::Off;
            con.linePressedCut_ = false;
        }
    };
    bool cut = false;
    {
        Watch watch(*this, how);
        while (speech.speaking() && !linePressedCut_) windowEvents(true, platform::kForever, false);
        cut = linePressedCut_;
    }
    if (cut) stopSpeech();
    return cut;
}

void Console::recreateVoice(int voice, int rate, int volume)
{
    platform::Speech& speech = platform_.speech();
    speech.recreate();
    speech.setVoice(voice);
    speech.setRate(rate);
    if (volume >= 0) speech.setVolume(volume);
}

void Console::openLog(bool append)
{
    logPath_.clear();
    if (dataFolder_.empty() || program_.logFile.empty()) return;
    platform::Files& disk = platform_.files();
    logPath_ = files::pathFor(disk, dataFolder_, program_.logFile);
    if (!append) {
        disk.writeAtomic(logPath_, program_.logHeading ? program_.logHeading(platform_.clock().date()) : "");
    }
}

void Console::closeLog()
{
    logPath_.clear();
}

void Console::logLine(const std::string& text)
{
    if (logPath_.empty()) return;
    platform_.files().append(logPath_, text + "\r\n");
}

}  // namespace console
