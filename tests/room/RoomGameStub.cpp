/*
 * Keeps each room game's start in one process-wide list instead of playing the game, and answers a
 * fixed rules digest.
 */
#include "tests/room/RoomGameStub.h"

namespace roomtest {

std::vector<game::RoomStart>& roomGames()
{
    static std::vector<game::RoomStart> games;
    return games;
}

}  // namespace roomtest

namespace game {

void playInRoom(platform::Platform&, const RoomStart& start, console::SharedInputs&)
{
    roomtest::roomGames().push_back(start);
}

std::uint64_t rulesDigest()
{
    return 0x1234;
}

}  // namespace game
