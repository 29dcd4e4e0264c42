#pragma once
// A game under way to start from: Ann and Bob on the road, each
// with a voice and a rate of their own; Ann plays next.

#include "board_game/GameState.h"

namespace robustness {

inline game::GameState twoSeats()
{
    game::GameState g;
    g.playerCount = 2;
    g.currentPlayer = 2;  // Ann plays next
    game::Seat& ann = g.seat(1);
    ann.playerName = "Ann";
    ann.position = 40;
    ann.cash = 500000;
    ann.salary = 120000;
    ann.playerVoice = 2;
    ann.playerRate = 4;
    game::Seat& bob = g.seat(2);
    bob.playerName = "Bob";
    bob.position = 60;
    bob.cash = 250000;
    bob.playerVoice = 1;
    bob.playerRate = -1;
    return g;
}

}  // namespace robustness
