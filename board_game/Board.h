#pragma once
// The board: 158 spaces, each with a code, a spoken text and an amount.

#include <string_view>

#include "board_game/GameState.h"

namespace game {

struct Space {
    std::string_view code;  // "Y", "S1".."S17", "R1".."R10", "W1".."W4"
    Money amount;
    std::string_view text;  // spoken as it stands, blanks included
};

// Row n is space n (1 to 158); row 0 is empty. Space 158's text is composed
// at lookup.
const Space& boardSpace(int number);

// The text of space 158 for a player holding cash.
std::string retirementText(Money cash);

// Fills spaceCode, spaceText, spaceAmount and codeNumber of state from space
// number (1 to 158); space 158 reads the current player's money. Any other
// number changes nothing.
void lookUpSpace(GameState& state, int number);

}  // namespace game
