// The stock market and the stock spaces, with and without stock, played on
// vorra-sim from games made to order.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

// Spoken on spaces 56 and 115 in these tests, with stock or without it. Some tests also hand it to
// slice as the first line to compare, so it has to match the spoken text to the letter.
const std::string kMarket = "YOU MAY PLAY THE MARKET IF YOU OWN STOCK";

// ----------------------------------------------------------------------------
// The market on space 56: Ann, with 500,000, steps onto it from 55.

struct MarketCase {
    // Becomes the test's name through the generator at the end of the suite, so it must be unique
    // there and hold only letters, digits and underscores.
    const char* what;
    int ownsStock;
    // Script lines that answer the market's question, each ended by a newline because they are
    // appended straight to the draws. Empty where no question is expected.
    std::string keys;
    // A single number means that no market spin is expected: NotPlayed and NoStock give just the 1
    // that carries Ann from 55 to 56.
    std::vector<int> spins;  // the move's, then the market's
    // Begins with the answer prompt when there is stock and with the refusal when there is none,
    // and stops short of the reminder.
    Lines heard;             // after the market's text
    game::Money cashAfter;
    // Each note brings in 200,000, so this count and cashAfter have to be worked out together.
    int notesAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MarketCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MarketCase& c, std::ostream* os)
{
    *os << c.what;
}

// VorraTurns is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Market : public VorraTurns, public ::testing::WithParamInterface<MarketCase> {};

TEST_P(Market, IsPlayedWhenTheSeatOwnsStock)
{
    const MarketCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 55;
    g.seat(1).cash = 500000;
    g.seat(1).ownsStock = c.ownsStock;
    // The script lists the draws before the answer, although the market spins only after the y: a
    // draw waits until a spin takes it.
    SimResult r = playAndSave(g, draws(c.spins) + c.keys);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The move's spin is written out as 1 because every row starts its spins with 1. The
    // comparison takes in everything from the opening up to the reminder, so an extra spoken line
    // fails it as surely as a missing one.
    const Lines expected =
        Lines{opening("Ann", 1, 55), "YOU HAVE 500,000 dollars ", "YOU spin", " a  1", kMarket} + c.heard;
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();

    // The spoken amounts are checked above; the saved game shows that the same result was really
    // stored in the seat. The assertion stops the test before an empty result could be
    // dereferenced.
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).cash, c.cashAfter);
    EXPECT_EQ(after->seat(1).noteCount, c.notesAfter);
    // Playing the market, won or lost, neither uses up the stock nor gives any.
    EXPECT_EQ(after->seat(1).ownsStock, c.ownsStock);
}

// The rows sit on both sides of the break-even number: 1 loses 600,000, 7 changes nothing and 8
// wins 1,200,000. In Lost, 500,000 less 600,000 leaves a debt of 100,000, and one note of 200,000
// turns that into 100,000 in cash.
INSTANTIATE_TEST_SUITE_P(
    Spins, Market,
    ::testing::Values(
        // The loss is taken at once; the debt becomes a note at settlement.
        MarketCase{"Lost",
                   1,
                   "key y\n",
                   {1, 1},
                   {" yes ", "y", "YOU spin", " a  1", "Ann YOU LOST 600,000 dollars", "YOU NOW HAVE 100,000 dollars ",
                    "WITH 1", "200,000 dollar PROMISSORY NOTE"},
                   100000,
                   1},
        MarketCase{"BrokeEven",
                   1,
                   "key y\n",
                   {1, 7},
                   {" yes ", "y", "YOU spin", " a  7", "Ann YOU BROKE EVEN", "YOU NOW HAVE 500,000 dollars "},
                   500000,
                   0},
        MarketCase{
            "Won",
            1,
            "key y\n",
            {1, 8},
            {" yes ", "y", "YOU spin", " an  8", "Ann YOU WON! 1,200,000 dollars", "YOU NOW HAVE 1,700,000 dollars "},
            1700000,
            0},
        MarketCase{"NotPlayed", 1, "key n\n", {1}, {" yes ", "n", "YOU NOW HAVE 500,000 dollars "}, 500000, 0},
        // Without stock there is no question.
        MarketCase{"NoStock", 0, "", {1}, {"But Ann You Dont", "YOU NOW HAVE 500,000 dollars "}, 500000, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// The market is played on the step: passing space 115 with stock, Ann loses
// there and then, and the yacht of space 116 deepens the debt before the
// settlement takes notes for both.
TEST_F(VorraTurns, MarketPassedIsPlayedOnTheStep)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 114;
    g.seat(1).cash = 500000;
    g.seat(1).ownsStock = 1;
    // The 2 moves Ann over 115 to 116, and the 3 is taken by the market in the middle of that
    // move, before the second step is done.
    SimResult r = playAndSave(g, draws({2, 3}) + "key y\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The order of the lines carries the proof. A settlement right after the market would also
    // come to five notes in the end, one and then four, with the same cash; only the single
    // settlement after the yacht shows that the debt was left to grow.
    const Lines expected = {
        opening("Ann", 1, 114),
        "YOU HAVE 500,000 dollars ",
        "YOU spin",
        " a  2",
        kMarket,
        " yes ",
        "y",
        "YOU spin",
        " a  3",
        "Ann YOU LOST 600,000 dollars",
        "BUY A YACHT PAY 800,000 dollars",
        "YOU NOW HAVE 100,000 dollars ",
        "WITH 5",
        "200,000 dollar PROMISSORY NOTEs",
    };
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, 116);
    EXPECT_EQ(after->seat(1).cash, 100000);
    // 500,000 less 600,000 less 800,000 is 900,000 of debt. Four notes would still leave 100,000
    // owing, so it takes five, and 100,000 is left over.
    EXPECT_EQ(after->seat(1).noteCount, 5);
}

TEST_F(VorraTurns, MarketPassedWithoutStockAsksNothing)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 114;
    g.seat(1).cash = 500000;
    // One draw and no key: the move has to run through to its settlement with nothing to answer.
    // The yacht alone takes 500,000 to a debt of 300,000, which two notes turn into 100,000.
    SimResult r = playAndSave(g, draws({2}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {kMarket,
                            "But Ann You Dont",
                            "BUY A YACHT PAY 800,000 dollars",
                            "YOU NOW HAVE 100,000 dollars ",
                            "WITH 2",
                            "200,000 dollar PROMISSORY NOTEs"};
    EXPECT_EQ(slice(spoken(r), kMarket, kReminder), expected) << r.text();
}

// The computer plays the market whenever it owns stock, with a spoken yes.
TEST_F(VorraTurns, TheComputerPlaysTheMarket)
{
    // With these trailing arguments seat 2 belongs to the computer and is the one to move.
    game::GameState g = gameOf({"Ann", "Hal"}, 2, 2);
    g.seat(2).position = 55;
    g.seat(2).cash = 500000;
    g.seat(2).ownsStock = 1;
    // The script has no key for the question, so the yes must come from the program itself.
    SimResult r = playAndSave(g, draws({1, 9}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // Unlike in Ann's turns, no typed "y" follows the spoken yes.
    const Lines expected = {
        kMarket, " yes ", "YOU spin", " a  9", "Hal YOU WON! 1,200,000 dollars", "YOU NOW HAVE 1,700,000 dollars "};
    EXPECT_EQ(slice(spoken(r), kMarket, kReminder), expected) << r.text();
}

// ----------------------------------------------------------------------------
// Stock spaces: Ann lands on the space from the one before.

struct StockSpaceCase {
    const char* what;
    // The space landed on. The test starts Ann one before it and spins a 1, so that no other space
    // acts on the way.
    int space;
    int ownsStock;
    game::Money cash;
    // Expected in full whether or not Ann has stock; only the lines after it differ.
    std::string spaceText;
    Lines heard;  // after the space's text
    game::Money cashAfter;
    int notesAfter;
};

void PrintTo(const StockSpaceCase& c, std::ostream* os)
{
    *os << c.what;
}

// Built like Market: the parameter interface is added to a base that is already a fixture.
class StockSpaces : public VorraTurns, public ::testing::WithParamInterface<StockSpaceCase> {};

TEST_P(StockSpaces, PayOrChargeOnlyWithStock)
{
    const StockSpaceCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = c.space - 1;
    g.seat(1).cash = c.cash;
    g.seat(1).ownsStock = c.ownsStock;
    SimResult r = playAndSave(g, draws({1}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // Compared from the spin onward, which leaves out the opening and the starting cash, since
    // that differs from row to row.
    const Lines expected = Lines{" a  1", c.spaceText} + c.heard;
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).cash, c.cashAfter);
    EXPECT_EQ(after->seat(1).noteCount, c.notesAfter);
}

// Space 60 is tried both ways and once more into debt: 100,000 less 360,000 is 260,000 owing, one
// note would still leave 60,000 of it, and the second leaves 140,000 in cash. Of the collecting
// spaces, 73 and 155 are tried with stock and 93 without.
INSTANTIATE_TEST_SUITE_P(Spaces, StockSpaces,
                         ::testing::Values(StockSpaceCase{"DropWithStock",
                                                          60,
                                                          1,
                                                          1000000,
                                                          "STOCK PRICES DROP PAY 360,000 dollars IF YOU OWN STOCK",
                                                          {"And Ann You Do", "YOU NOW HAVE 640,000 dollars "},
                                                          640000,
                                                          0},
                                           StockSpaceCase{"DropWithoutStock",
                                                          60,
                                                          0,
                                                          1000000,
                                                          "STOCK PRICES DROP PAY 360,000 dollars IF YOU OWN STOCK",
                                                          {"But Ann You Dont", "YOU NOW HAVE 1,000,000 dollars "},
                                                          1000000,
                                                          0},
                                           StockSpaceCase{"DropIntoDebt",
                                                          60,
                                                          1,
                                                          100000,
                                                          "STOCK PRICES DROP PAY 360,000 dollars IF YOU OWN STOCK",
                                                          {"And Ann You Do", "YOU NOW HAVE 140,000 dollars ", "WITH 2",
                                                           "200,000 dollar PROMISSORY NOTEs"},
                                                          140000,
                                                          2},
                                           StockSpaceCase{"UpWithStock",
                                                          73,
                                                          1,
                                                          1000000,
                                                          "STOCKS ARE UP IF YOU OWN STOCK COLLECT 2,400,000 dollars",
                                                          {"And Ann You Do", "YOU NOW HAVE 3,400,000 dollars "},
                                                          3400000,
                                                          0},
                                           StockSpaceCase{"DividendsWithoutStock",
                                                          93,
                                                          0,
                                                          1000000,
                                                          "IF YOU OWN STOCK COLLECT 120,000 dollars DIVIDENDS",
                                                          {"But Ann You Dont", "YOU NOW HAVE 1,000,000 dollars "},
                                                          1000000,
                                                          0},
                                           StockSpaceCase{"SellWithStock",
                                                          155,
                                                          1,
                                                          1000000,
                                                          "IF YOU OWN STOCK SELL COLLECT 6,000,000 dollars",
                                                          {"And Ann You Do", "YOU NOW HAVE 7,000,000 dollars "},
                                                          7000000,
                                                          0}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
