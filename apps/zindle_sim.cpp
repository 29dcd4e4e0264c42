// The game menu on the simulated platform, for tests and scripted play.
#include "game_menu/Menu.h"
#include "platform/sim/SimMain.h"

int main(int argc, char** argv)
{
    return platform::sim::runSimProgram(argc, argv, [](platform::Platform& platform) { menu::run(platform); });
}
