// Insurance that pays or does not, children and the presents every other
// player pays, played on vorra-sim from games made to order.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

// ----------------------------------------------------------------------------
// Accidents, fires and life-insurance payouts: Ann, with 1,000,000, steps
// from the space before onto the space with a spin of 1.

struct InsuranceCase {
    // Doubles as the test's name suffix, so it holds letters and digits only and differs from row
    // to row.
    const char* what;
    // Where the spin of 1 lands: for 35 the seat is saved on 34.
    int space;
    int autoInsured, lifeInsured, fireInsured;
    std::string spaceText;
    std::string verdict;  // "" when the space says nothing more
    // The amount as spoken, with its commas, or " zero " with its own spaces, which makes the line
    // "YOU NOW HAVE  zero  dollars ". It is written out apart from cashAfter, so speech and saved
    // money are checked independently.
    std::string moneyAfter;
    game::Money cashAfter;
    // There is no lifeAfter: the test expects the life flag to come out as it went in, on the life
    // payout spaces too.
    int autoAfter, fireAfter;
};

// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; without it a failing row is printed as raw bytes.
void PrintTo(const InsuranceCase& c, std::ostream* os)
{
    *os << c.what;
}

// The fixture already gets its test base through VorraTurns, so only the parameter interface is
// added; TestWithParam would bring in a second base.
class Insurance : public VorraTurns, public ::testing::WithParamInterface<InsuranceCase> {};

TEST_P(Insurance, PaysOrNotAsTheSeatIsInsured)
{
    const InsuranceCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    game::Seat& ann = g.seat(1);
    ann.position = c.space - 1;
    ann.cash = 1000000;
    ann.autoInsured = c.autoInsured;
    ann.lifeInsured = c.lifeInsured;
    ann.fireInsured = c.fireInsured;

    // One draw is enough: only Ann's move is played before the game is saved.
    SimResult r = playAndSave(g, draws({1}));
    ASSERT_EQ(r.exitCode, 0) << r.text();

    // The whole run of lines up to the reminder is compared, so a line too many fails as surely as
    // a missing one.
    Lines expected = {opening("Ann", 1, c.space - 1), "YOU HAVE 1,000,000 dollars ", "YOU spin", " a  1", c.spaceText};
    // With an empty verdict the money must follow the space's text directly, so a stray "You Are
    // Insured" would fail the row.
    if (!c.verdict.empty()) expected.push_back(c.verdict);
    expected.push_back("YOU NOW HAVE " + c.moneyAfter + " dollars ");
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();

    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).cash, c.cashAfter);
    // Paying down to exactly nothing takes no note: the tornado leaves 1,000,000 - 1,000,000 = 0
    // and still no debt.
    EXPECT_EQ(after->seat(1).noteCount, 0);
    // Insurance that pays is not used up: the insured car accident starts and ends with 1. Only
    // the reckless driver's space turns this flag from 1 to 0, as the careless one does for fire.
    EXPECT_EQ(after->seat(1).autoInsured, c.autoAfter);
    EXPECT_EQ(after->seat(1).lifeInsured, c.lifeInsured);
    EXPECT_EQ(after->seat(1).fireInsured, c.fireAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, Insurance,
    ::testing::Values(
        InsuranceCase{"CarAccidentInsured", 35, 1, 0, 0, "CAR ACCIDENT PAY 120,000 dollars IF NOT INSURED",
                      "You Are Insured", "1,000,000", 1000000, 1, 0},
        // Life and fire insurance are no help with a car.
        InsuranceCase{"CarAccidentNotInsured", 35, 0, 1, 1, "CAR ACCIDENT PAY 120,000 dollars IF NOT INSURED",
                      "You Are Not Insured", "880,000", 880000, 0, 1},
        InsuranceCase{"WreckedCarNotInsured", 66, 0, 0, 0, "WRECKED CAR PAY 160,000 dollars IF NOT INSURED",
                      "You Are Not Insured", "840,000", 840000, 0, 0},
        InsuranceCase{"HouseOnFireInsured", 96, 0, 0, 1, "HOUSE ON FIRE PAY 600,000 dollars IF NOT INSURED",
                      "You Are Insured", "1,000,000", 1000000, 0, 1},
        // Everything paid: the money is announced as " zero ", no note taken.
        InsuranceCase{"TornadoNotInsured", 140, 1, 1, 0, "TORNADO HITS HOME PAY 1,000,000 dollars IF NOT INSURED",
                      "You Are Not Insured", " zero ", 0, 1, 0},
        InsuranceCase{"LifePayoutInsured", 78, 0, 1, 0, "IF YOU HAVE LIFE INSURANCE COLLECT 700,000 dollars",
                      "Ann You Do Have LIFE Insurance", "1,700,000", 1700000, 0, 0},
        InsuranceCase{"LifePayoutNotInsured", 122, 1, 0, 1, "IF YOU HAVE LIFE INSURANCE COLLECT 1,000,000 dollars",
                      "Ann You Have No LIFE Insurance", "1,000,000", 1000000, 1, 1},
        InsuranceCase{"LifePayoutBiggest", 146, 0, 1, 0, "IF YOU HAVE LIFE INSURANCE COLLECT 2,400,000 dollars",
                      "Ann You Do Have LIFE Insurance", "3,400,000", 3400000, 0, 0},
        InsuranceCase{"RecklessDriverLosesCarInsurance", 87, 1, 1, 1, "WRECKLESS DRIVER LOSE AUTO INSURANCE", "",
                      "1,000,000", 1000000, 0, 1},
        InsuranceCase{"CarelessLosesFireInsurance", 127, 1, 1, 1, "CARELESS TURN IN FIRE INSURANCE", "", "1,000,000",
                      1000000, 1, 0}),
    [](const auto& info) { return std::string(info.param.what); });

// ----------------------------------------------------------------------------
// Births: Ann steps onto the space with a spin of 1; the presents' spin of 3
// brings nothing, so only the count is at stake.

struct BirthCase {
    const char* what;
    int space;
    int childrenBefore;
    std::string spaceText;
    // One line for a first child, two for a higher count, since the number is spoken apart from
    // "That's ".
    Lines announced;
    int childrenAfter;
};

void PrintTo(const BirthCase& c, std::ostream* os)
{
    *os << c.what;
}

class Births : public VorraTurns, public ::testing::WithParamInterface<BirthCase> {};

TEST_P(Births, CountTheChildrenAndCollectPresents)
{
    const BirthCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = c.space - 1;
    g.seat(1).childCount = c.childrenBefore;

    // The order of the draws matters: the 1 moves Ann onto the space, then the 3 is taken by the
    // presents' spin.
    SimResult r = playAndSave(g, draws({1, 3}));
    ASSERT_EQ(r.exitCode, 0) << r.text();

    Lines expected = {opening("Ann", 1, c.space - 1), "YOU HAVE 100,000 dollars ", "YOU spin", " a  1", c.spaceText};
    expected.insert(expected.end(), c.announced.begin(), c.announced.end());
    // The second spin comes after the count is announced, and the money is still told when nothing
    // was collected.
    for (const char* line : {"YOU spin", " a  3", "YOU COLLECT  nothing ", "YOU NOW HAVE 100,000 dollars "}) {
        expected.push_back(line);
    }
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();

    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).childCount, c.childrenAfter);
    // Neither seat's cash was set above, so both must still hold the 100,000 that gameOf gave
    // them.
    EXPECT_EQ(after->seat(1).cash, 100000);
    EXPECT_EQ(after->seat(2).cash, 100000);
}

// The count grows by the number of children born or adopted: twins take 0 to 2, a daughter 1 to 2,
// the adopted pair 1 to 3.
INSTANTIATE_TEST_SUITE_P(
    Spaces, Births,
    ::testing::Values(
        BirthCase{"FirstChild", 46, 0, "A SON IS BORN COLLECT PRESENTS", {"That's Your First Child Ann"}, 1},
        // "Your First Child" is for a count of exactly one.
        BirthCase{"TwinsAsAFirstBirth", 52, 0, "TWIN SONS ARE BORN COLLECT PRESENTS", {"That's ", " 2Children Ann"}, 2},
        BirthCase{"SecondChild", 48, 1, "A DAUGHTER IS BORN COLLECT PRESENTS", {"That's ", " 2Children Ann"}, 2},
        BirthCase{"TwoAdoptedAfterOne",
                  89,
                  1,
                  "ADOPT A SON AND DAUGHTER COLLECT PRESENTS",
                  {"That's ", " 3Children Ann"},
                  3}),
    [](const auto& info) { return std::string(info.param.what); });

// ----------------------------------------------------------------------------
// Presents among four players: Ann's first child, then one spin decides what
// each of the others pays her. Bob has retired with 5,000 and pays all the
// same, into a debt that stays his until a move of his own.

struct PresentsCase {
    int spin;
    Lines announced;  // from the spin's number on
    // Bob has a sum of his own because he starts with 5,000; Cy and Dee start alike and share
    // othersAfter.
    game::Money annAfter, bobAfter, othersAfter;
};

class Presents : public VorraTurns, public ::testing::WithParamInterface<PresentsCase> {};

TEST_P(Presents, EveryOtherPlayerPaysTheSumTheSpinGives)
{
    const PresentsCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob", "Cy", "Dee"});
    // A spin of 1 leads from here to space 46, the son's space also used in the births table.
    g.seat(1).position = 45;
    g.seat(2).position = game::kRetired;
    g.seat(2).cash = 5000;
    // Kept in step with the seats: one retired position, so a count of one.
    g.finishedCount = 1;

    SimResult r = playAndSave(g, draws({1, c.spin}));
    ASSERT_EQ(r.exitCode, 0) << r.text();

    // The comparison starts at the space's text, so the move's opening lines are left to the tests
    // above.
    Lines expected = {"A SON IS BORN COLLECT PRESENTS", "That's Your First Child Ann", "YOU spin"};
    expected.insert(expected.end(), c.announced.begin(), c.announced.end());
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();

    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).cash, c.annAfter);
    EXPECT_EQ(after->seat(2).cash, c.bobAfter);
    // The debt stands as negative cash alone: no promissory note is taken for Bob while Ann is
    // moving.
    EXPECT_EQ(after->seat(2).noteCount, 0);
    EXPECT_EQ(after->seat(3).cash, c.othersAfter);
    EXPECT_EQ(after->seat(4).cash, c.othersAfter);
}

// Three others pay, so Ann gains three times the sum. A spin of 4 gives 100,000 + 3 x 10,000 =
// 130,000, leaving Bob at 5,000 - 10,000 = -5,000 and Cy and Dee at 90,000. A spin of 8 doubles
// the sum. The four seats together hold 305,000 in each row, a quick check for a new one.
INSTANTIATE_TEST_SUITE_P(
    Spins, Presents,
    ::testing::Values(
        PresentsCase{3, {" a  3", "YOU COLLECT  nothing ", "YOU NOW HAVE 100,000 dollars "}, 100000, 5000, 100000},
        PresentsCase{4,
                     {" a  4", "YOU COLLECT 10,000 dollars", " FROM EACH PLAYER", "YOU NOW HAVE 130,000 dollars "},
                     130000,
                     -5000,
                     90000},
        PresentsCase{8,
                     {" an  8", "YOU COLLECT 20,000 dollars", " FROM EACH PLAYER", "YOU NOW HAVE 160,000 dollars "},
                     160000,
                     -15000,
                     80000}),
    [](const auto& info) { return "Spin" + std::to_string(info.param.spin); });

}  // namespace
