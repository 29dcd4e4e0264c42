#pragma once
// The saved game: tagged little-endian values (tag 0 nothing, 2 int16,
// 3 int32, 4 float32, 5 float64), or the four-byte no-game marker.

#include <optional>
#include <string>

#include "board_game/GameState.h"

namespace game {

// 02 00 00 00: no game is saved.
extern const std::string kNoSavedGameMarker;

// The file for the persistent part of state: counts, flags, positions and
// character codes with tag 2, name lengths and money with tag 3, and any
// value beyond 32 bits with tag 5. Names are stored as Windows-1252 codes.
std::string encodeSavedGame(const GameState& state);

// True when the file's first tagged value reads as 0 (or the file is empty or
// holds no whole first value): there is no saved game.
bool holdsNoGame(const std::string& bytes);

// The game the file holds, read into a fresh state and checked whole; nullopt
// when it is too short, holds a tag that is not listed, or a value out of
// range (then nothing of it is used). Only the persistent fields are set; all
// others keep their start values.
std::optional<GameState> decodeSavedGame(const std::string& bytes);

}  // namespace game
