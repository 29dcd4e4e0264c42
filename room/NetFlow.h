#pragma once
// The vorranet program: the server, creating or joining a room, the
// player's name and voice, the seats, then the board game played in the
// room (game::playInRoom) with the room's session.

#include "platform/Platform.h"

namespace room {

// The whole program, from its window to its end.
void runNet(platform::Platform& platform);

}  // namespace room
