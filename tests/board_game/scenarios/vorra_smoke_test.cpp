// A first game through vorra-sim: setup of one player against the computer,
// one turn, then saved.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

// Runs setup, both seats' spins and the save as one key script, then checks Ann's spoken turn and,
// through the saved state, the computer's move too.
TEST_F(VorraScenario, OnePlayerSetsUpPlaysATurnAndSaves)
{
    // Ann spins 4 and Space ends her wait; the 3 is the computer's spin, saved from its own wait.
    const std::string script = setupScript({"Ann"}, false) + "draw 4\nkey space\ndraw 3\nkey esc\nkey s\n";
    SimResult r = run(script);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines turn = spokenFrom(r, "Ann player  1 at space  0");
    const Lines expected = {
        "Ann player  1 at space  0",
        "YOU HAVE 90,000 dollars ",
        "YOU spin",
        " a  4",
        "COLLECT 30,000 dollar SCHOLARSHIP",
        "YOU NOW HAVE 120,000 dollars ",
        "press the f 1 key to repeat or the space bar to continue",
    };
    // Fewer than seven lines would send the range below past the end.
    ASSERT_GE(turn.size(), expected.size()) << r.text();
    EXPECT_EQ(Lines(turn.begin(), turn.begin() + static_cast<long>(expected.size())), expected) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->playerCount, 2);
    EXPECT_EQ(saved->computerSeat, 2);
    // The save comes before the turn passes on from seat 2.
    EXPECT_EQ(saved->currentPlayer, 2);
    EXPECT_EQ(saved->seat(1).cash, 120000);
    EXPECT_EQ(saved->seat(1).position, 4);
    EXPECT_EQ(saved->seat(2).position, 3);
}
