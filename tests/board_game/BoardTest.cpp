// The board table and its lookup.

#include <climits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "board_game/Board.h"

namespace {

using game::Money;
using game::SpaceReached;
using game::spaceReached;

// Each row is fetched with cash 0, which matters for space 158: with a million or more its text
// would open with MILLIONAIRE instead of the plain words expected here.
TEST(Board, SpacesHoldTheirRows)
{
    struct Row {
        int number;
        std::string code;
        Money amount;
        std::string text;
        int codeNumber;
    };
    // Amounts are signed, so space 5 holds -50000 for a payment, but under S6 the number counts
    // children: 1 for a son, 2 for twins. Texts are compared exactly, down to the odd capitals and
    // the trailing space of row 105.
    const Row rows[] = {
        {1, "S1", 0, "SLOW START SPIN AGAIN", 1},
        {2, "Y", 40000, "CAPTURE ESCAPED LION COLLECT 40,000 dollars", 0},
        {5, "R1", -50000, "PAY 50,000 dollar TUITION", 1},
        {9, "S3", 500000, "DOCTOR SALARY 500,000 dollars", 3},
        {14, "R2", 160000, "UNIVERSITY DEGREE SALARY 160,000 dollars", 2},
        {18, "R3", 120000, "BUSINESS SALARY 120,000 dollars", 3},
        {21, "R4", 0, "0", 4},
        {23, "Y", 2400000, "DISCOVER YOUR RAIN E UM COLLECT 2,400,000 dollars", 0},
        {26, "W1", 0, "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars", 1},
        {45, "S7", 200000, "LUCKY DAY COLLECT 200,000 dollars KEEP IT OR TRY FOR 3,000,000 dollars", 7},
        {46, "S6", 1, "A SON IS BORN COLLECT PRESENTS", 6},
        {52, "S6", 2, "TWIN SONS ARE BORN COLLECT PRESENTS", 6},
        {53, "R6", 0, "0", 6},
        {56, "W4", 0, "YOU MAY PLAY THE MARKET IF YOU OWN STOCK", 4},
        {65, "S11", 800000, "IF YOU JUST SPUN an 8 COLLECT 800,000 dollars", 11},
        {68, "Y", -1500000, "BUY OFFICE BUILDING PAY 1,500,000 dollars", 0},
        {77, "R7", 0, "0", 7},
        {88, "Y", 1000000, "WIN TENNIS TOURNaMENT COLLECT 1,000,000 dollars", 0},
        {96, "S14", -600000, "HOUSE ON FIRE PAY 600,000 dollars IF NOT INSURED", 14},
        {105, "S15", 300000, "IF YOU JUST SPUN a 3 COLLECT 300,000 dollars ", 15},
        {111, "Y", -200000, "PIPE BURST'S PAY 200,000 dollars WATER DAMAGE", 0},
        {127, "S16", 0, "CARELESS TURN IN FIRE INSURANCE", 16},
        {131, "S17", 0, "BRIDGE OUT AHEAD GO BACK 15 SPACES", 17},
        {143, "Y", 2400000, "T V GAME SHOW WINNER COLLECT 2,400,000 dollars", 0},
        {154, "R8", 0, "DAY OF RECKONING", 8},
        {155, "S10", 6000000, "IF YOU OWN STOCK SELL COLLECT 6,000,000 dollars", 10},
        {156, "Y", -200000, "BUY PHONY DIAMOND PAY 200,000 dollars", 0},
        {157, "R9", 0, "IF YOU HAVE LIFE INSURANCE COLLECT 2,400,000 dollars", 9},
        {158, "R10", 0, "RETIRE IN STYLE", 10},
    };
    for (const Row& row : rows) {
        const SpaceReached space = spaceReached(row.number, 0);
        EXPECT_EQ(space.code, row.code) << "space " << row.number;
        EXPECT_EQ(space.amount, row.amount) << "space " << row.number;
        EXPECT_EQ(space.text, row.text) << "space " << row.number;
        EXPECT_EQ(space.codeNumber, row.codeNumber) << "space " << row.number;
    }
}

TEST(Board, EveryCodeOnTheRightNumberOfSpaces)
{
    // The counts add up to 158, one for each number up to the last space. Giving a space another
    // code therefore changes two counts.
    const std::map<std::string, int> expected = {
        {"Y", 61},  {"S1", 2},  {"S2", 4},   {"S3", 5},  {"S4", 1},  {"S5", 3},  {"S6", 9},  {"S7", 6},
        {"S8", 5},  {"S9", 2},  {"S10", 11}, {"S11", 1}, {"S12", 4}, {"S13", 1}, {"S14", 2}, {"S15", 1},
        {"S16", 1}, {"S17", 1}, {"R1", 5},   {"R2", 1},  {"R3", 1},  {"R4", 14}, {"R5", 1},  {"R6", 3},
        {"R7", 4},  {"R8", 1},  {"R9", 1},   {"R10", 1}, {"W1", 1},  {"W2", 1},  {"W3", 1},  {"W4", 3}};
    std::map<std::string, int> counted;
    for (int n = 1; n <= game::kLastSpace; ++n) {
        const SpaceReached space = spaceReached(n, 0);
        // Indexing creates a missing key, so an unexpected code turns up as an extra entry and
        // fails the map comparison at the end.
        ++counted[space.code];
        // The number is whatever follows the letter: "S17" gives 17. An empty code would make
        // substr throw and end the test here.
        EXPECT_EQ(space.codeNumber, space.code == "Y" ? 0 : std::stoi(space.code.substr(1))) << n;
        // One family for each code, its handler named by the number.
        EXPECT_EQ(space.isRoadEvent() + space.isOffer() + space.isLanding(), space.code == "Y" ? 0 : 1) << n;
        // The handlers of pay day, taxes and interest speak for themselves.
        const bool ownWords = space.code == "R4" || space.code == "R6" || space.code == "R7";
        // The comparison works both ways: a "0" under another code fails, and so does real wording
        // under R4, R6 or R7.
        EXPECT_EQ(space.text == "0", ownWords) << "space " << n;
        // The last space is left out because its text depends on the cash handed in, so it need
        // not match the bare row.
        if (n != game::kLastSpace) {
            EXPECT_EQ(game::boardSpace(n).code, space.code) << n;
            EXPECT_EQ(game::boardSpace(n).text, space.text) << n;
            EXPECT_EQ(game::boardSpace(n).amount, space.amount) << n;
        }
    }
    EXPECT_EQ(counted, expected);
}

TEST(Board, RetirementTextFollowsTheMoneyOfWhoReachesIt)
{
    // Both limits are inclusive, so each is tried at the exact amount and one dollar below:
    // 1999999 is still a plain millionaire. The largest amount and a debt cover the ends.
    const struct {
        Money cash;
        std::string text;
    } cases[] = {
        {LLONG_MAX, "Mull tie MILLIONAIRE RETIRE IN STYLE"},
        {2000000, "Mull tie MILLIONAIRE RETIRE IN STYLE"},
        {1999999, "MILLIONAIRE RETIRE IN STYLE"},
        {1000000, "MILLIONAIRE RETIRE IN STYLE"},
        {999999, "RETIRE IN STYLE"},
        {0, "RETIRE IN STYLE"},
        {-3000000, "RETIRE IN STYLE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::retirementText(c.cash), c.text) << c.cash;
        // The same words must come through the lookup that a move uses, not just from the text
        // function.
        const SpaceReached space = spaceReached(game::kLastSpace, c.cash);
        EXPECT_EQ(space.text, c.text) << c.cash;
        EXPECT_EQ(space.amount, 0);
    }
}

TEST(Board, NumbersOffTheBoardReachTheEmptyRow)
{
    // 0 and 159 lie just outside the board, and kRetired is where a retired seat stands, so
    // looking that seat up must find nothing. The integer limits would expose arithmetic done
    // before the range check.
    for (int number : {0, -1, 159, game::kRetired, INT_MIN, INT_MAX}) {
        // The 5000000 would bring out the millionaire wording if a number past the end were
        // treated as the last space.
        EXPECT_EQ(spaceReached(number, 5000000), SpaceReached{}) << number;
        EXPECT_EQ(game::boardSpace(number).code, "") << number;
    }
}

}  // namespace
