// The board game in a web page: the same game on the web platform. The page
// holds one program more, by the game menu's name: where the desktop's game
// starts the menu at its end, the page's starts the offer of a new game.
#include <cstdio>
#include <exception>

#include "board_game/Game.h"
#include "game_menu/NewGameOffer.h"
#include "platform/web/WebPlatform.h"

int main()
{
    try {
        static platform::web::WebPlatform platform({game::kMenuProgram});
        for (;;) {
            game::run(platform);
            // What the game started runs now that it has returned: the page
            // has one thread.
            if (platform.takeStarted() != game::kMenuProgram) return 0;
            menu::offerNewGame(platform, platform.refusedByAnotherTab() ? menu::LastGame::OpenInAnotherTab
                                                                        : menu::LastGame::Ended);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorra: %s\n", e.what());
        return 1;
    }
}
