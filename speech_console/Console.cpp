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
    // The programs that refuse a close say what it does instead.
    platform_.window().setHandlers(windowHandlers());
}

platform::Window::Handlers Console::windowHandlers()
{
    return {
        [this](int key) { arrive(Input::key(key)); },
        [this] { arrive(Input::close()); },
        // The window keeps the events after one that left something to run
        // (or that cut a line) until the console asks again: the console
        // takes them one by one, each at the moment it is ready for it. A
        // queue of the console's own could not stand in for this: the
        // simulated platform traces the moment each scripted key is
        // delivered and times the next one from it, and presses a `key`
        // line only in the wait it came due in, after the `key!` lines
        // due there, so what it delivers depends on where the console
        // stops taking.
        [this] { return pending_ != Pending::None || linePressedCut_; },
    };
}

// The rules of the inputs. Each input is judged as it comes, by the moment
// the program stands at:
// - Waiting for a key, at a question, in a pause, anywhere no line is
//   watched: it is let in. A key takes the key state when that is empty and
//   no key waits before it; otherwise it waits its turn behind the keys
//   typed before it (type-ahead), to come in once the key before it is
//   used up. A close request is taken at once, ahead of the waiting keys.
// - A turn's line: Space, Enter and Tab cut it, the skip key cuts it and
//   begins the skip; the cutting key is spent, no answer and no end of a
//   wait. Every other input is held for the line's end, then judged again.
// - A turn's sound or pause: cut as a turn's line, every other input let in.
// - The closing words: every input is held for after them.
// A question asks with clearKeys first: a key pressed before it is no
// answer to it (forgetKeyInHand, or forgetTypedAhead where the program
// drains the keys).
Console::Fate Console::fateOf(Input input, Moment moment)
{
    if (moment == Moment::Waiting) return Fate::LetIn;
    if (input.kind == Input::Kind::Key && moment != Moment::ClosingLine) {
        const Key code = platform::keyOf(input.virtualKey);
        if (code == kSkipKey) return Fate::Skip;
        if (code == Key::Space || code == Key::Enter || code == Key::Tab) return Fate::Cut;
    }
    return moment == Moment::TurnSound ? Fate::LetIn : Fate::Held;
}

void Console::arrive(Input input)
{
    const Fate fate = fateOf(input, moment_);
    if (input.kind == Input::Kind::Close) {
        journal_.take(platform::journal::Kind::Close);
    } else {
        const bool cuts = fate == Fate::Cut || fate == Fate::Skip;
        journal_.take(cuts ? platform::journal::Kind::Cut : platform::journal::Kind::Key, input.virtualKey);
    }
    switch (fate) {
    case Fate::LetIn:
        letIn(input);
        return;
    case Fate::Held:
        inputs_.push(input, InputQueue::Stretch::Held);
        return;
    case Fate::Cut:
    case Fate::Skip:
        take(input, fate);
        return;
    }
}

void Console::letIn(Input input)
{
    if (input.kind == Input::Kind::Key && (!keys_.empty() || inputs_.has(InputQueue::Stretch::Waiting))) {
        inputs_.push(input, InputQueue::Stretch::Waiting);
        return;
    }
    take(input, Fate::LetIn);
}

void Console::take(Input input, Fate fate)
{
    // An input is taken here, and nowhere else.
    if (fate == Fate::Cut || fate == Fate::Skip) {
        linePressedCut_ = true;
        if (fate == Fate::Skip) skipping_ = true;
        return;
    }
    if (input.kind == Input::Kind::Close) {
        if (closeRequest_) pending_ = Pending::Close;
        return;
    }
    const Key key = platform::keyOf(input.virtualKey);
    // Where the players stand is asked for between the turn's lines: the
    // answer comes once the window's pump has returned, and no key is left
    // for what waits. A yes/no question takes the key itself.
    if (!inSpecialRoutine_ && !inYesNo_ && tellsWhereTheyStand(key)) {
        standingsKey_ = key;
        pending_ = Pending::WhereTheyStand;
        return;
    }
    // In a room, an answer for a seat that another machine answers for is
    // none of this machine's to give; the room's creator may give the seat
    // of a player who left to the computer.
    if (sharesWaits() && key == kGiveSeatKey && !answersHere() && shared_->mayGiveToComputer(currentPlayer())) {
        giveSeatAsked_ = true;
        return;
    }
    if (answeredElsewhere(key)) return;
    keys_.set(key, text::keyChar(input.virtualKey));
    keyShared_ = false;
    // A routine's own keys are keys, not routines of their own.
    if (!inSpecialRoutine_ && startsRoutine(keys_.last())) pending_ = Pending::Routine;
}

void Console::windowEvents(WindowCall call, double timeoutSeconds)
{
    // A timed wait or one on a line is no moment of its own: how many of
    // them a pause or a line takes depends on the clock.
    if (call != WindowCall::Wait) journal_.beginMoment();
    try {
        switch (call) {
        case WindowCall::Pump:
            platform_.window().pumpEvents();
            break;
        case WindowCall::Wait:
            platform_.window().waitEvents(timeoutSeconds);
            break;
        case WindowCall::WaitForInput:
            platform_.window().waitForInput(timeoutSeconds);
            break;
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
        if (speakWatched(line, Moment::TurnLine)) break;
    }
    inSpecialRoutine_ = false;
}

void Console::runSpecialRoutines()
{
    // Each test reads the key state the routine before it left.
    inSpecialRoutine_ = true;
    const auto run = [this](Key key, AfterRoutine (Console::*routine)()) {
        if (keys_.last() != key || !startsRoutine(key)) return;
        // Only here does a routine's end reach the key state.
        if ((this->*routine)() == AfterRoutine::SayPromptAgain) leavePromptAgain();
    };
    run(Key::Control, &Console::adjustRate);
    run(Key::F2, &Console::readInstructions);
    run(Key::F3, &Console::readSpecialKeys);
    run(Key::F11, &Console::adjustVolumes);
    run(Key::F12, &Console::changeVoice);
    inSpecialRoutine_ = false;
}

void Console::leavePromptAgain()
{
    keys_.setLast(Key::F1);
}

Taken Console::taken() const
{
    return {keys_.last(), keys_.last() == Key::F1};
}

void Console::takeWaitingKeys(bool whenCodeEmpty)
{
    // A routine the key runs may leave the key state empty (the rate setting
    // does): then the next press has its turn at once.
    while (inputs_.has(InputQueue::Stretch::Waiting) && keys_.last() == Key::None &&
           (whenCodeEmpty || keys_.lastChar().empty())) {
        const Input input = inputs_.front(InputQueue::Stretch::Waiting);
        inputs_.pop(InputQueue::Stretch::Waiting);
        take(input, Fate::LetIn);
        runPending();
    }
}

bool Console::judgeHeld()
{
    while (inputs_.has(InputQueue::Stretch::Held)) {
        const Input input = inputs_.front(InputQueue::Stretch::Held);
        inputs_.pop(InputQueue::Stretch::Held);
        letIn(input);
        if (pending_ != Pending::None) return false;
    }
    return true;
}

void Console::pumpEvents()
{
    takeWaitingKeys(false);
    // What came while a line played came before what the window holds now.
    if (judgeHeld()) windowEvents(WindowCall::Pump);
    runPending();
}

void Console::waitEvents(double timeoutSeconds, EndsOn endsOn)
{
    // Held inputs are pending ones: no sleep before them.
    if (!inputs_.has(InputQueue::Stretch::Held)) {
        windowEvents(endsOn == EndsOn::KeyPress ? WindowCall::WaitForInput : WindowCall::Wait, timeoutSeconds);
    } else if (judgeHeld()) {
        windowEvents(WindowCall::Pump);
    }
    runPending();
    takeWaitingKeys(true);
}

void Console::pumpUntil(const std::function<bool()>& done, EndsOn endsOn)
{
    pumpEvents();
    // A wait for a key that empties only the key code still gets the press
    // that waits.
    takeWaitingKeys(true);
    if (endsOn == EndsOn::KeyPress && sharesWaits()) return waitForAnswer(done);
    while (!done()) waitEvents(platform::kForever, endsOn);
}

bool Console::answersWith(Key key) const
{
    if (!sharesWaits() || key == Key::None || key == Key::F1 || startsRoutine(key)) return false;
    // A yes/no question tells where the players stand itself.
    if (inYesNo_ && tellsWhereTheyStand(key)) return false;
    return answers_(key);
}

bool Console::answersHere() const
{
    // A machine catching up takes even its own seat's answers of the time
    // it was away from the room's log.
    return shared_->answersHere(currentPlayer()) && !shared_->catchingUp();
}

bool Console::answeredElsewhere(Key key) const
{
    return answersWith(key) && !answersHere();
}

void Console::shareKeyInHand()
{
    if (keyShared_ || !answersWith(keys_.last()) || !answersHere()) return;
    const int seat = currentPlayer();
    shared_->answered(seat, {keys_.last(), keys_.lastChar()}, game_ ? game_->stateDigest() : 0);
    keyShared_ = true;
}

bool Console::hearRoom(bool askedInSilence, bool seatAnswersHere)
{
    RoomNews news = shared_->news();
    for (const std::string& line : news.lines) speak(line, Speech::kQueue);
    if (news.ended) throw RoomEnded{*news.ended};
    // Caught up at a question asked in silence: whose turn it is, and at a
    // question of its own the player hears it now. (Caught up earlier, the
    // player has heard the turn since.)
    if (!news.caughtUp || !askedInSilence) return news.paused;
    if (game_) {
        for (const std::string& line : game_->whoseTurn()) speak(line, Speech::kQueue);
    }
    if (seatAnswersHere && keys_.last() == Key::None) leavePromptAgain();
    return news.paused;
}

void Console::waitForAnswer(const std::function<bool()>& done)
{
    const int seat = currentPlayer();
    // Only a question asked while catching up went unheard: one asked after
    // the catch-up ended is not asked twice.
    const bool askedInSilence = shared_->catchingUp();
    for (;;) {
        const bool paused = hearRoom(askedInSilence, shared_->answersHere(seat));
        const bool here = answersHere();
        if (here) {
            // An answer waits for the room to take it: nothing is lost
            // while the connection is away, and the game goes on once it
            // is back.
            if (done() && !(paused && answersWith(keys_.last()))) {
                shareKeyInHand();
                return;
            }
            waitEvents(platform::kForever, paused ? EndsOn::AnyEvent : EndsOn::KeyPress);
            continue;
        }
        // A close read as a key answers nothing here either.
        if (answersWith(keys_.last())) {
            keys_.clear();
            takeWaitingKeys(true);
        }
        if (done()) return;
        const std::uint64_t digest = game_ ? game_->stateDigest() : 0;
        if (std::exchange(giveSeatAsked_, false) && shared_->mayGiveToComputer(seat))
            shared_->giveToComputer(seat, digest);
        if (std::optional<SharedKey> answer = shared_->nextAnswer(seat, digest)) {
            if (answer->toComputer && game_) {
                game_->seatToComputer(seat);
                // What the room says of it is heard before the question again.
                hearRoom(false, false);
            }
            keys_.set(answer->key, answer->character);
            keyShared_ = true;
            return;
        }
        // The room's message wakes it, as a key of the player's own does.
        waitEvents(platform::kForever, EndsOn::AnyEvent);
    }
}

void Console::clearKeys()
{
    if (rules().clearingForgetsTypeAhead()) {
        forgetTypedAhead();
    } else {
        forgetKeyInHand();
    }
}

void Console::forgetKeyInHand()
{
    keys_.clearLast();
    pumpEvents();
    keys_.clearLastChar();
    pumpEvents();
}

void Console::forgetTypedAhead()
{
    // Each press that comes in is forgotten in turn, until none is left.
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

Taken Console::waitForKey()
{
    // The player is asked for a key: what follows is heard again.
    skipping_ = false;
    clearKeys();
    pumpUntil([this] { return keys_.last() != Key::None; }, EndsOn::KeyPress);
    stopSpeech();
    return taken();
}

Taken Console::nextKey()
{
    skipping_ = false;
    dropKey();
    pumpUntil([this] { return keys_.last() != Key::None; }, EndsOn::KeyPress);
    stopSpeech();
    return taken();
}

Taken Console::keyOrWait()
{
    if (!keys_.pending()) return waitForKey();
    shareKeyInHand();
    return taken();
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
    if (!taken().promptAgain && platform::visibleLine(character) == character) {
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
    speakWatched(text, Moment::TurnLine);
}

void Console::finishSpeech()
{
    // A blank waited for returns once everything queued before it is spoken.
    if (cuttingAllowed_) {
        speakWatched(" ", Moment::TurnLine);
    } else {
        speak(" ", Speech::kWait);
    }
    pumpEvents();
}

bool Console::watchTurnWait(const std::function<double()>& secondsLeft)
{
    struct Watch {
        Console& con;
        explicit Watch(Console& c) : con(c) { con.moment_ = Moment::TurnSound; }
        ~Watch()
        {
            con.moment_ = Moment::Waiting;
            con.linePressedCut_ = false;
        }
    };
    Watch watch(*this);
    pumpEvents();
    takeWaitingKeys(true);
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
        speakWatched(text, Moment::TurnLine);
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
    speakWatched(text, Moment::ClosingLine);
}

bool Console::speakWatched(const std::string& text, Moment moment)
{
    platform::Speech& speech = platform_.speech();
    speak(text, Speech::kWaitWithEvents);
    // Skipped: said and cut at once, so that the display and standard
    // output still show it. What the player asks for meanwhile (where they
    // stand, a special key's reading) is heard.
    if (moment == Moment::TurnLine && skipping_ && !inSpecialRoutine_) {
        stopSpeech();
        return true;
    }
    // Blocks on events and the end of speech, never on a timer. However the
    // wait ends (the program told to end among the ways), the window's
    // events are the console's again afterwards.
    struct Watch {
        Console& con;
        Watch(Console& c, Moment moment) : con(c) { con.moment_ = moment; }
        ~Watch()
        {
            con.moment_ = Moment::Waiting;
            con.linePressedCut_ = false;
        }
    };
    bool cut = false;
    {
        Watch watch(*this, moment);
        while (speech.speaking() && !linePressedCut_) windowEvents(WindowCall::Wait, platform::kForever);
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
