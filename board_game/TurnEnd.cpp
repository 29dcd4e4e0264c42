// The wait that ends every turn: its reminder or its cue, the replay, where
// the players stand, the escape menu, and the refused close.
#include <algorithm>
#include <utility>

#include "board_game/Game.h"
#include "board_game/StatusTexts.h"

namespace game {

using platform::Speech;

namespace {

bool continuesGame(Key code)
{
    return code == Key::Tab || code == Key::Enter || code == Key::Space || code == Key::Left || code == Key::Up ||
           code == Key::Right || code == Key::Down;
}

}  // namespace

void Game::turnEndWait()
{
    // In a room only the keys that go on are the seat's answers here: the
    // others (the replay, where they stand, the escape menu) are each
    // machine's own.
    const console::Console::AnswerKeys answers = con_.sharedAnswers();
    if (inRoom()) con_.shareAnswers(continuesGame);
    awaitTurnEnd();
    con_.shareAnswers(answers);
}

void Game::awaitTurnEnd()
{
    // A key typed ahead answers at once; from here on the keys that cut the
    // turn's lines are the keys that go on.
    con_.allowCutting(false);
    con_.allowWhereTheyStand(false);
    con_.allowSpecialKeys(true);
    con_.pumpEvents();
    if (keyPending()) {
        con_.stopSpeech();
        return turnEndWaitFrom(WaitStep::Dispatch);
    }
    // The reminder at the waits kReminderWaits names; the count stops at the last.
    if (reminderCount_ >= kReminderWaits.back()) return turnEndWaitFrom(WaitStep::Wait);
    reminderCount_ += 1;
    if (std::find(kReminderWaits.begin(), kReminderWaits.end(), reminderCount_) == kReminderWaits.end())
        return turnEndWaitFrom(WaitStep::Wait);
    turnEndWaitFrom(WaitStep::Announce);
}

void Game::replayLines()
{
    platform::Speech& speech = platform_.speech();
    // The turn's lines without the reminders.
    con_.clearKeys();
    for (int i = 1; i <= con_.transcript().size(); ++i) {
        const std::string& line = con_.transcript().line(i);
        if (line.compare(0, 11, "press the f") != 0) speech.speak(line, Speech::kQueue);
        con_.pumpEvents();
        if (keyPending()) break;
    }
    // A key stops it.
    if (keyPending()) con_.stopSpeech();
    con_.clearKeys();
}

void Game::turnEndWaitFrom(WaitStep step)
{
    // Unless the reminder is spoken, the cue tells that the game waits; a
    // wait has it once.
    bool cueDue = true;
    for (;;) {
        switch (step) {
        case WaitStep::Announce:
            // The reminder, unless a key comes first.
            con_.allowSpecialKeys(true);
            con_.pumpEvents();
            if (con_.keys().last() == Key::Escape) {
                con_.stopSpeech();
                escapeMenu();
            }
            con_.pumpEvents();
            if (keyPending()) {
                con_.stopSpeech();
                step = WaitStep::Dispatch;
                break;
            }
            con_.logSpokenLines(false);
            queue("press the f 1 key to repeat or the space bar to continue");
            con_.logSpokenLines(true);
            cueDue = false;
            con_.pumpEvents();
            if (keyPending()) con_.stopSpeech();
            step = keyPending() ? WaitStep::Dispatch : WaitStep::Wait;
            break;

        case WaitStep::Wait:
            awaitKey(TypedAhead::Forgotten, takeWaitCue(cueDue));
            con_.pumpEvents();
            step = WaitStep::Dispatch;
            break;

        case WaitStep::Dispatch:
            if (con_.keys().last() == Key::Escape) escapeMenu();
            if (con_.taken().promptAgain) {
                replayLines();
                step = WaitStep::Announce;
                break;
            }
            if (continuesGame(con_.keys().last())) {
                con_.shareKeyInHand();
                return;
            }
            // A digit or W is answered; the next key cuts the answer short
            // and acts as it would at the wait. Any other key (R from the
            // escape menu among them): the wait goes on in silence until a
            // key that acts. Either way one typed right after this one is
            // that key, not forgotten.
            // An answer heard out is followed by the cue: the game waits.
            const bool answered = sayWhereTheyStand(con_.keys().last());
            const WaitCue cue = takeWaitCue(cueDue);
            awaitKey(TypedAhead::Kept, answered ? WaitCue::Plays : cue);
            con_.pumpEvents();
            break;
        }
    }
}

std::vector<std::string> Game::whereTheyStand(Key key) const
{
    if (key == Key::W) return standingsLines(state_);
    if (!platform::isMainDigit(key)) return {};
    const int digit = platform::digitOf(key);
    const int seat = digit == 0 ? 10 : digit;
    return {seat <= state_.playerCount ? seatStatus(state_, seat) : noSuchPlayer(seat)};
}

bool Game::sayWhereTheyStand(Key key)
{
    const std::vector<std::string> lines = whereTheyStand(key);
    // Asked for, not part of the turn: neither logged nor replayed. The
    // voice is still that of the player whose turn ended.
    for (const std::string& line : lines) platform_.speech().speak(line, Speech::kQueue);
    return !lines.empty();
}

void Game::numberAsked(bool asked)
{
    con_.allowWhereTheyStand(!asked);
}

Game::WaitCue Game::takeWaitCue(bool& due)
{
    return std::exchange(due, false) ? WaitCue::Plays : WaitCue::None;
}

console::Taken Game::awaitKey(TypedAhead typedAhead, WaitCue cue)
{
    if (typedAhead == TypedAhead::Forgotten) {
        con_.clearKeys();
    } else {
        con_.dropKey();
    }
    platform::Speech& speech = platform_.speech();
    platform::Sound& sound = platform_.sound();
    bool cuePlayed = false;
    if (cue == WaitCue::Plays) {
        con_.pumpUntil([&] { return keyPending() || !speech.speaking(); }, console::EndsOn::AnyEvent);
        // A cue file that is missing or cannot be read leaves the wait silent,
        // as it was: the game needs no cue to be played.
        if (!keyPending() && con_.loadSound("vorrawait")) {
            sound.setPosition(0);
            sound.setVolume(std::max(con_.settings().soundVolume(), kQuietestCue));
            sound.play(false);
            cuePlayed = true;
        }
    }
    con_.pumpUntil([this] { return keyPending(); }, console::EndsOn::KeyPress);
    con_.stopSpeech();
    if (cuePlayed) sound.release();
    return con_.taken();
}

void Game::closeRequest()
{
    con_.readAsKey(Key::Escape);
    // The program is already on its way out: it ends now.
    if (exiting_) throw ProgramEnd{};
    // A close that comes while the joke plays adds nothing to it.
    if (inEjectJoke_) return;
    ejectJoke();
    con_.readAsKey(Key::Escape);
}

}  // namespace game
