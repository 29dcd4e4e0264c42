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

// True when the file's first tagged value is whole and reads as 0 (the
// marker, whatever follows it): there is no saved game. A file that neither
// holds no game nor decodes is damaged: cut short (even before its first
// value), an unlisted tag, a value out of range.
bool holdsNoGame(const std::string& bytes);

// The game the file holds, read into a fresh state and checked whole; nullopt
// when it is too short, holds a tag that is not listed, or a value out of
// range (then nothing of it is used). Only the persistent fields are set; all
// others keep their start values.
std::optional<GameState> decodeSavedGame(const std::string& bytes);

}  // namespace game
