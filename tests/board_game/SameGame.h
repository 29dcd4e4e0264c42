#pragma once
// Two games compared value by value and seat by seat, a seat printed
// readably when they differ: a saved game read back, a game resumed.

#include <ostream>

#include <gtest/gtest.h>

#include "board_game/GameState.h"

namespace game {
// A seat as a failed comparison shows it.
inline void PrintTo(const Seat& s, std::ostream* os)
{
    *os << "{" << s.playerName << " at " << s.position << ", cash " << s.cash << ", salary " << s.salary << ", life "
        << s.lifeInsured << ", auto " << s.autoInsured << ", fire " << s.fireInsured << ", children " << s.childCount
        << ", notes " << s.noteCount << ", stock " << s.ownsStock << ", loses turn " << s.loseTurn << ", voice "
        << s.playerVoice << ", rate " << s.playerRate << "}";
}
}  // namespace game

namespace gamecheck {

// Every seat, the unused ones too: a reader must leave them as they were.
inline void expectSameGame(const game::GameState& got, const game::GameState& want)
{
    EXPECT_EQ(got.playerCount, want.playerCount);
    EXPECT_EQ(got.computerSeat, want.computerSeat);
    EXPECT_EQ(got.currentPlayer, want.currentPlayer);
    EXPECT_EQ(got.finishedCount, want.finishedCount);
    EXPECT_EQ(got.firstFinishPaid, want.firstFinishPaid);
    for (int n = 0; n <= game::kMaxSeats; ++n) EXPECT_EQ(got.seat(n), want.seat(n)) << "seat " << n;
}

}  // namespace gamecheck
