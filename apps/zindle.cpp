// The game menu on the real window, speech and sound.
#include <cstdio>
#include <exception>

#include "game_menu/Menu.h"
#include "platform/RealPlatform.h"

int main()
{
    try {
        platform::RealPlatform platform;
        menu::run(platform);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zindle: %s\n", e.what());
        return 1;
    }
    return 0;
}
