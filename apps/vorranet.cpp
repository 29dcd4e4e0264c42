// The game played in a room on a broker, on the real window, speech and sound.
#include <cstdio>
#include <exception>

#include "platform/RealPlatform.h"
#include "room/NetFlow.h"

int main()
{
    try {
        platform::RealPlatform platform;
        room::runNet(platform);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorranet: %s\n", e.what());
        return 1;
    }
    return 0;
}
