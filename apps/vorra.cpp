// The board game on the real window, speech and sound.
#include <cstdio>
#include <exception>

#include "board_game/Game.h"
#include "platform/RealPlatform.h"

int main()
{
    try {
        platform::RealPlatform platform;
        game::run(platform);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorra: %s\n", e.what());
        return 1;
    }
    return 0;
}
