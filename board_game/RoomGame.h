#pragma once
// The board game played in a room: the seats sit at more than one machine,
// and every machine runs this same game from the room's start, the seats'
// answers shared through console::SharedInputs. The rules, texts, order,
// sounds and keys are the game's own; only the setup comes from the room.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "speech_console/SharedInputs.h"

namespace game {

struct RoomSeat {
    std::string name;
    // The voice its player chose (an index of the voice list; a machine with
    // fewer voices speaks it in its last).
    int voice = 0;
    bool computer = false;
};

struct RoomStart {
    // In turn order, 1 to 10 (at most one computer).
    std::vector<RoomSeat> seats;
    // The draws' seed, the same on every machine (at least 4 words).
    std::vector<std::uint32_t> seed;
    // A saved game to go on with (the saved game's format), or "" for a new one.
    std::string savedGame;
    // This machine created the room: it may save it, to savePath.
    bool creatorHere = false;
    std::string savePath;
};

// Plays the room's game on this machine, from its start to its end.
void playInRoom(platform::Platform& platform, const RoomStart& start, console::SharedInputs& inputs);

// A digest of the rules this build plays by (the board, the prices and the
// payouts): machines whose digests differ cannot share a game.
std::uint64_t rulesDigest();

// The game's version, as the room's start names it.
constexpr const char* kGameVersion = "5";

}  // namespace game
