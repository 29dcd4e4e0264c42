#pragma once
// The board: 158 spaces, each with a code, a spoken text and an amount.

#include <string>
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

// A space as a move reaches it: its code, its words as they are spoken (space
// 158's for the money of the player who reaches it), its amount, and the
// handler its code names.
struct SpaceReached {
    std::string code;
    std::string text;
    Money amount = 0;
    // The number of the code: 0 for "Y" (an amount, no handler).
    int codeNumber = 0;

    bool isRoadEvent() const { return code.starts_with("R"); }
    bool isOffer() const { return code.starts_with("W"); }
    bool isLanding() const { return code.starts_with("S"); }
    RoadEvent roadEvent() const { return static_cast<RoadEvent>(codeNumber); }
    Offer offer() const { return static_cast<Offer>(codeNumber); }
    Landing landing() const { return static_cast<Landing>(codeNumber); }
    bool operator==(const SpaceReached&) const = default;
};

// Space number (1 to 158) reached by a player holding cash; any other number
// gives the empty row 0, which does nothing.
SpaceReached spaceReached(int number, Money cash);

}  // namespace game
