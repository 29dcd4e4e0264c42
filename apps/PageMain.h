#pragma once
// The main of a program of the web page (vorra_web, vorranet_web): the
// program on the web platform, then what it started. The page holds one
// program more, by the game menu's name: where the desktop's program starts
// the menu at its end, the page's starts the offer of a new game, and then
// the program again.
#include <cstdio>
#include <exception>

#include "board_game/Game.h"
#include "game_menu/NewGameOffer.h"
#include "platform/web/WebPlatform.h"

namespace apps {

inline int runInPage(const char* name, void (*program)(platform::Platform&))
{
    try {
        static platform::web::WebPlatform platform({game::kMenuProgram});
        for (;;) {
            program(platform);
            // What the program started runs now that it has returned: the
            // page has one thread.
            if (platform.takeStarted() != game::kMenuProgram) return 0;
            menu::offerNewGame(platform, platform.refusedByAnotherTab() ? menu::LastGame::OpenInAnotherTab
                                                                        : menu::LastGame::Ended);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

}  // namespace apps
