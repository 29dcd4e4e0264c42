#pragma once
// Money as the game speaks it and the rule that turns a debt into notes.

#include <string>

#include "board_game/GameState.h"

namespace game {

// The "###,###,###" pattern: digits in threes with commas, a minus sign for a
// debt, and an empty text for zero.
std::string formatMoney(Money amount);

// A sum as the announcements say it before " dollars": " zero " for none
// (the pattern alone would say nothing), otherwise the pattern.
std::string spokenMoney(Money amount);

// A count inside a sentence: a blank, then the digits.
std::string countText(long long n);

// While cash is below zero, one more note of 200,000.
void takeNotes(Seat& seat);

}  // namespace game
