#pragma once
// Until the room's game is built, the flow's tests end at its start: the
// stub records each start it is handed.

#include <vector>

#include "board_game/RoomGame.h"

namespace roomtest {

std::vector<game::RoomStart>& roomGames();

}  // namespace roomtest
