/*
 * Speaks one of two offers, sleeps until a key press sets a local flag, then purges the speech and
 * leaves the window without handlers.
 */
#include "game_menu/NewGameOffer.h"

namespace menu {

namespace {

constexpr const char* kNewGameOffer = "press any key to play a new game";
constexpr const char* kOtherTabOffer =
    "the game is open in another tab of this browser, once it has ended there press any key to play here";

}  // namespace

void offerNewGame(platform::Platform& platform, LastGame lastGame)
{
    platform::Window& window = platform.window();
    bool pressed = false;
    window.setHandlers({[&pressed](int) { pressed = true; }, {}});
    platform::Speech& speech = platform.speech();
    speech.recreate();
    speech.speak(lastGame == LastGame::OpenInAnotherTab ? kOtherTabOffer : kNewGameOffer, platform::Speech::kQueue);
    window.pumpEvents();
    while (!pressed) window.waitForInput(platform::kForever);
    speech.speak("", platform::Speech::kPurge);
    // The key handler refers to a local variable, so it must be gone before this function returns.
    window.setHandlers({});
}

}  // namespace menu
