#pragma once
// Two games whose digests are kept: the check of the digest's definition on
// every build (GameStateTest, digest_check on the desktop and under node).

#include <cstdint>

#include "board_game/GameState.h"

namespace fixedgames {

// Two seats in the middle of a game, one of them the computer's, a name
// outside ASCII.
inline game::GameState midGame()
{
    game::GameState state;
    state.playerCount = 2;
    state.currentPlayer = 2;
    state.computerSeat = 2;
    state.finishedCount = 1;
    state.firstFinishPaid = true;
    state.stepsThisMove = 7;
    state.stepNumber = 3;
    state.spaceAmount = -20000;
    game::Seat& ann = state.seat(1);
    ann.playerName = "Ann";
    ann.position = game::kRetired;
    ann.cash = 5240000;
    ann.salary = 500000;
    ann.lifeInsured = true;
    ann.childCount = 2;
    ann.playerVoice = 3;
    ann.playerRate = -2;
    game::Seat& bob = state.seat(2);
    bob.playerName = "Bob \xc3\xa9";
    bob.position = 77;
    bob.cash = -150000;
    bob.salary = 120000;
    bob.autoInsured = true;
    bob.fireInsured = true;
    bob.noteCount = 1;
    bob.ownsStock = true;
    bob.loseTurn = true;
    return state;
}

// Both computed apart from the code, from the definition in GameState.h:
// machines compare digests, so a change of the definition must be meant.
constexpr std::uint64_t kMidGameDigest = 0x677e6a73b3c8e54dULL;
constexpr std::uint64_t kNewGameDigest = 0xe904275f0c9e4d4dULL;

}  // namespace fixedgames
