#pragma once
// The game menu's place in a web page, which holds one game: where the
// desktop's game starts the menu at its end, the page offers that game again.

#include "platform/Platform.h"

namespace menu {

// How the last game went: to its way out, or refused at its start because
// the game is open in another tab of the same browser.
enum class LastGame { Ended, OpenInAnotherTab };

// Says the offer and returns once a key has taken it, the offer silenced.
// Meanwhile the window takes no close request: nothing is under way.
void offerNewGame(platform::Platform& platform, LastGame lastGame);

}  // namespace menu
