#pragma once
// What the game says when a player asks, at a turn's end, where someone
// stands: one seat's status, the standings, and the line that names these
// keys after the special-key list. Every such text stands here and in
// StatusTexts.cpp, nowhere else.

#include <string>
#include <vector>

#include "board_game/GameState.h"

namespace game {

// The seat's status as one line: name and seat, money and notes, the space
// it stands on (number and text) or that it has retired, salary, children,
// the insurances it holds and whether it owns stock.
std::string seatStatus(const GameState& state, int seat);

// One line a seat, its name, money and space, the richest first; seats with
// equal money keep their order.
std::vector<std::string> standingsLines(const GameState& state);

// For a seat number beyond the seats in play.
std::string noSuchPlayer(int seat);

// Said after the special-key list: the keys these texts answer, and the keys
// that cut a line short.
extern const char* const kStatusKeysLine;
// Said after it: the keys that stop the wheel and the steps, and skip.
extern const char* const kBriskKeysLine;

}  // namespace game
