// The board game in a web page: the same game on the web platform. Where the
// desktop ends and starts the game menu, the page offers a new game.
#include <cstdio>
#include <exception>

#include "board_game/Game.h"
#include "platform/web/WebPlatform.h"

int main()
{
    try {
        static platform::web::WebPlatform platform;
        for (;;) {
            game::run(platform);
            platform.offerNewGame();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorra: %s\n", e.what());
        return 1;
    }
}
