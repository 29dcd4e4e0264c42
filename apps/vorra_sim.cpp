// The board game on the simulated platform, for tests and scripted play.
#include "board_game/Game.h"
#include "platform/sim/SimMain.h"

int main(int argc, char** argv)
{
    return platform::sim::runSimProgram(argc, argv, [](platform::Platform& platform) { game::run(platform); });
}
