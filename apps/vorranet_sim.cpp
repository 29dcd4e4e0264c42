// The game played in a room on a broker, on the simulated platform.
#include "platform/sim/SimMain.h"
#include "room/NetFlow.h"

int main(int argc, char** argv)
{
    return platform::sim::runSimProgram(argc, argv, [](platform::Platform& platform) { room::runNet(platform); });
}
