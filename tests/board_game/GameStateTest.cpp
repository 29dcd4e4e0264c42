// The game state as a value: compared and digested whole.

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "board_game/GameState.h"
#include "tests/board_game/FixedGames.h"

namespace {

using game::GameState;

GameState fixedGame()
{
    return fixedgames::midGame();
}

// A copy and two separately built new games must agree, so the digest may depend on nothing but
// the values, such as where a name is stored.
TEST(GameState, CopiesAreEqualAndDigestAlike)
{
    const GameState a = fixedGame();
    const GameState b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(digest(a), digest(b));
    EXPECT_EQ(digest(GameState{}), digest(GameState{}));
}

// Every case must move the game away from midGame's own values. Setting a field to what it already
// holds there would fail the first check, so a changed fixture can require new values here.
TEST(GameState, EveryFieldChangesTheValueAndTheDigest)
{
    using Change = std::function<void(GameState&)>;
    const struct {
        const char* field;
        Change change;
    } cases[] = {
        {"playerName", [](GameState& s) { s.seat(1).playerName = "Anne"; }},
        {"position", [](GameState& s) { s.seat(2).position += 1; }},
        {"cash", [](GameState& s) { s.seat(2).cash = 150000; }},
        {"salary", [](GameState& s) { s.seat(1).salary += 1; }},
        {"lifeInsured", [](GameState& s) { s.seat(2).lifeInsured = true; }},
        {"autoInsured", [](GameState& s) { s.seat(1).autoInsured = true; }},
        {"fireInsured", [](GameState& s) { s.seat(2).fireInsured = false; }},
        {"childCount", [](GameState& s) { s.seat(1).childCount = 3; }},
        {"noteCount", [](GameState& s) { s.seat(2).noteCount = 0; }},
        {"ownsStock", [](GameState& s) { s.seat(1).ownsStock = true; }},
        {"loseTurn", [](GameState& s) { s.seat(2).loseTurn = false; }},
        {"playerVoice", [](GameState& s) { s.seat(2).playerVoice = 1; }},
        {"playerRate", [](GameState& s) { s.seat(1).playerRate = 2; }},
        // The unused slots count too: slot 0 and those past the players.
        {"slot 0", [](GameState& s) { s.seat(0).cash = 1; }},
        {"last slot", [](GameState& s) { s.seat(game::kMaxSeats).playerName = "X"; }},
        {"playerCount", [](GameState& s) { s.playerCount = 3; }},
        {"currentPlayer", [](GameState& s) { s.currentPlayer = 1; }},
        {"computerSeat", [](GameState& s) { s.computerSeat = 0; }},
        {"finishedCount", [](GameState& s) { s.finishedCount = 2; }},
        {"firstFinishPaid", [](GameState& s) { s.firstFinishPaid = false; }},
        {"winner", [](GameState& s) { s.winner = 1; }},
        {"stepsThisMove", [](GameState& s) { s.stepsThisMove = 1; }},
        {"stepNumber", [](GameState& s) { s.stepNumber = 7; }},
        {"spinAgain", [](GameState& s) { s.spinAgain = true; }},
        {"moveOneMore", [](GameState& s) { s.moveOneMore = true; }},
        {"spaceAmount", [](GameState& s) { s.spaceAmount = 20000; }},
        // Texts carry their length: a letter moved from one name to the next
        // is another game.
        {"name boundary",
         [](GameState& s) {
             // Joined together, "An" and "nBob" give the same bytes as "Ann" and "Bob" in the base
             // game. Without the lengths in the digest the two games would collide.
             s.seat(1).playerName = "An";
             s.seat(2).playerName = "nBob \xc3\xa9";
         }},
        // Numbers are digested as 64 bits: a high word is not lost.
        {"cash high word", [](GameState& s) { s.seat(2).cash += game::Money{1} << 40; }},
    };
    const GameState base = fixedGame();
    const std::uint64_t baseDigest = digest(base);
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one change from hiding behind another.
        GameState changed = base;
        c.change(changed);
        // Equality is checked besides the digest, so a field left out of either one is named by
        // its case.
        EXPECT_NE(changed, base) << c.field;
        EXPECT_NE(digest(changed), baseDigest) << c.field;
    }
}

// The tests above would pass for any consistent digest. This one pins the actual numbers, so a
// reordered field or another default value shows up even when equal games still digest alike.
TEST(GameState, DigestOfAFixedGameIsKept)
{
    EXPECT_EQ(digest(fixedGame()), fixedgames::kMidGameDigest);
    EXPECT_EQ(digest(GameState{}), fixedgames::kNewGameDigest);
}

}  // namespace
