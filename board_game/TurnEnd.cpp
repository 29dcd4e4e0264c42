// The wait that ends every turn: its reminder, the replay, the escape menu,
// and the refused close.
#include "board_game/Game.h"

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
    // A key typed ahead answers at once.
    con_.gates().setSpecialKeys(true);
    con_.pumpEvents();
    if (keyPending()) {
        con_.stopSpeech();
        return turnEndWaitFrom(WaitStep::Dispatch, EscapeKey::OpensMenu);
    }
    // The reminder on the 1st, 2nd, 5th, 7th, 10th and 11th such wait.
    if (reminderCount_ > 10) return turnEndWaitFrom(WaitStep::Wait, EscapeKey::OpensMenu);
    reminderCount_ += 1;
    const int n = reminderCount_;
    if (n == 3 || n == 4 || n == 6 || n == 8 || n == 9) return turnEndWaitFrom(WaitStep::Wait, EscapeKey::OpensMenu);
    turnEndWaitFrom(WaitStep::Announce, EscapeKey::OpensMenu);
}

void Game::replayTurn(EscapeKey escape)
{
    replayLines();
    turnEndWaitFrom(WaitStep::Announce, escape);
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

void Game::turnEndWaitFrom(WaitStep step, EscapeKey escape)
{
    for (;;) {
        switch (step) {
        case WaitStep::Announce:
            // The reminder, unless a key comes first.
            con_.gates().setSpecialKeys(true);
            con_.pumpEvents();
            if (con_.keys().last() == Key::Escape) {
                con_.stopSpeech();
                if (escape == EscapeKey::EndsWait) return;
                escapeMenu();
            }
            con_.pumpEvents();
            if (keyPending()) {
                con_.stopSpeech();
                step = WaitStep::Dispatch;
                break;
            }
            con_.gates().setLogging(false);
            queue("press the f 1 key to repeat or the space bar to continue");
            con_.gates().setLogging(true);
            con_.pumpEvents();
            if (keyPending()) con_.stopSpeech();
            step = keyPending() ? WaitStep::Dispatch : WaitStep::Wait;
            break;

        case WaitStep::Wait:
            con_.waitForKey();
            con_.pumpEvents();
            step = WaitStep::Dispatch;
            break;

        case WaitStep::Dispatch:
            if (con_.keys().last() == Key::Escape) {
                if (escape == EscapeKey::EndsWait) return;
                escapeMenu();
            }
            if (con_.keys().last() == Key::F1) {
                replayLines();
                step = WaitStep::Announce;
                break;
            }
            if (continuesGame(con_.keys().last())) return;
            // Any other key (R from the escape menu among them): the wait
            // goes on in silence until a key that acts; one typed right
            // after this one is that key, not forgotten.
            con_.nextKey();
            con_.pumpEvents();
            break;
        }
    }
}

void Game::closeRequest()
{
    con_.keys().setLast(Key::Escape);
    // The program is already on its way out: it ends now.
    if (con_.gates().stage() == console::Stage::Exiting) throw ProgramEnd{};
    // A close that comes while the joke plays adds nothing to it.
    if (inEjectJoke_) return;
    ejectJoke();
    con_.keys().setLast(Key::Escape);
}

}  // namespace game
