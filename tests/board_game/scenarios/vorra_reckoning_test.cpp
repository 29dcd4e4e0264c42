// The day of reckoning and its gamble, the life-insurance benefit,
// retirement and the first to finish, played on vorra-sim from games made
// to order.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

const std::string kReckoning = "DAY OF RECKONING";
const std::string kTryToWin = "TRY TO BECOME THE WINNER INSTANTLY?) ";
const std::string kAboutToGamble = "You are about to gamble your entire LIFE savings.";
const std::string kChangeMind = "Would you like to change your mind?";
const std::string kLuckyNumber = "press YOUR LUCKY NUMBER 0 for 10Ann";
const std::string kHereGoes = "OK Ann HERE GOES EVERYTHING";
const std::string kBankrupt = "BANKRUPT RETIRE TO THE COUNTRY AND BECOME A PHILOSOPHER";
const std::string kSpace155 = "IF YOU OWN STOCK SELL COLLECT 6,000,000 dollars";
const std::string kSpace157 = "IF YOU HAVE LIFE INSURANCE COLLECT 2,400,000 dollars";
const std::string kBonus = "2,400,000 dollars BONUS FIRST TO FINISH";

std::string collected(const std::string& name, int children)
{
    return name + " YOU COLLECT 480,000 dollars FOR EACH CHILD. YOU HAVE.  " + std::to_string(children);
}

// Declining spins again from 154; a spin of 1 lands on 155 without stock.
const Lines kSpinsOnTo155 = {"YOU spin", " a  1", kSpace155, "But Ann You Dont"};

// ----------------------------------------------------------------------------
// Children and notes: Ann steps from 153 onto 154 with 100,000 or 150,000
// (too little to be asked to pay notes off) and declines the gamble.

struct ReckoningCase {
    const char* what;
    int children, notes;
    game::Money cash;
    Lines heard;  // from the day of reckoning to the gamble's question
    std::string moneyAfter;
    Lines notesAfterLines;
    game::Money cashAfter;
    int notesAfter;
};

void PrintTo(const ReckoningCase& c, std::ostream* os)
{
    *os << c.what;
}

class Reckoning : public VorraTurns, public ::testing::WithParamInterface<ReckoningCase> {};

TEST_P(Reckoning, PaysForChildrenAndChargesNotesOnce)
{
    const ReckoningCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    game::Seat& ann = g.seat(1);
    ann.position = 153;
    ann.cash = c.cash;
    ann.childCount = c.children;
    ann.noteCount = c.notes;
    SimResult r = playAndSave(g, draws({1, 1}) + "key n\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();

    const Lines expected = Lines{"YOU spin", " a  1", kReckoning} + c.heard + Lines{kTryToWin, " yes ", "n"} +
                           kSpinsOnTo155 + Lines{"YOU NOW HAVE " + c.moneyAfter + " dollars "} + c.notesAfterLines;
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();

    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, 155);
    EXPECT_EQ(after->seat(1).cash, c.cashAfter);
    // The notes charged here are paid: only the settlement's new ones are owed.
    EXPECT_EQ(after->seat(1).noteCount, c.notesAfter);
    EXPECT_EQ(after->seat(1).childCount, c.children);
}

INSTANTIATE_TEST_SUITE_P(
    Seats, Reckoning,
    ::testing::Values(
        ReckoningCase{"NoChildrenNoNotes",
                      0,
                      0,
                      100000,
                      {collected("Ann", 0), "YOU HAVE 100,000 dollars"},
                      "100,000",
                      {},
                      100000,
                      0},
        ReckoningCase{
            "Children", 2, 0, 100000, {collected("Ann", 2), "YOU HAVE 1,060,000 dollars"}, "1,060,000", {}, 1060000, 0},
        ReckoningCase{"NotesPaidFromTheChildren",
                      3,
                      2,
                      150000,
                      {collected("Ann", 3), "Ann YOU PAY 250,000 dollars FOR EACH NOTE - YOU HAVE -", " 2",
                       "YOU HAVE 1,090,000 dollars"},
                      "1,090,000",
                      {},
                      1090000,
                      0},
        // Four notes and one child leave a debt, spoken with its minus sign;
        // the settlement of the next move takes new notes for it.
        ReckoningCase{"NotesIntoDebt",
                      1,
                      4,
                      100000,
                      {collected("Ann", 1), "Ann YOU PAY 250,000 dollars FOR EACH NOTE - YOU HAVE -", " 4",
                       "YOU HAVE -420,000 dollars"},
                      "180,000",
                      {"WITH 3", "200,000 dollar PROMISSORY NOTEs"},
                      180000,
                      3}),
    [](const auto& info) { return std::string(info.param.what); });

// A token that would go past 154 stops there: the pay day on the way pays,
// and the next move starts from 154.
TEST_F(VorraTurns, ReckoningStopsTheMove)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 150;
    g.seat(1).salary = 100000;
    SimResult r = playAndSave(g, draws({7, 1}) + "key n\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = Lines{opening("Ann", 1, 150),
                                 "YOU HAVE 100,000 dollars ",
                                 "YOU spin",
                                 " a  7",
                                 "PAY DAY 100,000 dollars",
                                 kReckoning,
                                 collected("Ann", 0),
                                 "YOU HAVE 200,000 dollars",
                                 kTryToWin,
                                 " yes ",
                                 "n"} +
                           kSpinsOnTo155 + Lines{"YOU NOW HAVE 200,000 dollars "};
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, 155);
}

// ----------------------------------------------------------------------------
// The gamble: Ann, with 500,000, on 154 from 153.

struct GambleCase {
    const char* what;
    std::string keys;
    std::vector<int> spins;  // after the move's spin of 1
    Lines heard;             // after the question's " yes "
};

void PrintTo(const GambleCase& c, std::ostream* os)
{
    *os << c.what;
}

class Gamble : public VorraTurns, public ::testing::WithParamInterface<GambleCase> {};

TEST_P(Gamble, IsDeclinedUnlessThePlayerKeepsToIt)
{
    const GambleCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 153;
    g.seat(1).cash = 500000;
    std::vector<int> spins = {1};
    spins.insert(spins.end(), c.spins.begin(), c.spins.end());
    SimResult r = playAndSave(g, draws(spins) + c.keys);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected =
        Lines{kReckoning, collected("Ann", 0), "YOU HAVE 500,000 dollars", kTryToWin, " yes "} + c.heard;
    EXPECT_EQ(slice(spoken(r), kReckoning, kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, 155);
    EXPECT_EQ(after->seat(1).cash, 500000);
    EXPECT_EQ(after->finishedCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Gamble,
    ::testing::Values(
        GambleCase{"Declined", "key n\n", {1}, Lines{"n"} + kSpinsOnTo155 + Lines{"YOU NOW HAVE 500,000 dollars "}},
        // Yes to changing one's mind, or no answer to it, declines.
        GambleCase{"YesThenYes",
                   "key y\nkey y\n",
                   {1},
                   Lines{"y", kAboutToGamble, kChangeMind, " yes ", "y"} + kSpinsOnTo155 +
                       Lines{"YOU NOW HAVE 500,000 dollars "}},
        GambleCase{"YesThenNoAnswer",
                   "key y\nkey a\n",
                   {1},
                   Lines{"y", kAboutToGamble, kChangeMind, " yes ", "a"} + kSpinsOnTo155 +
                       Lines{"YOU NOW HAVE 500,000 dollars "}}),
    [](const auto& info) { return std::string(info.param.what); });

// Lost: the lucky number refuses a keypad digit and F1, 0 is 10, the spin
// misses, and Ann is bankrupt: no money, out of play, finished. The replay
// of the turn says the number.
TEST_F(VorraTurns, GambleLostIsBankruptcy)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 153;
    g.seat(1).cash = 500000;
    g.seat(1).childCount = 1;
    SimResult r = playAndSave(g, draws({1, 3}) + "key y\nkey n\nkey kp7\nkey f1\nkey 0\nkey f1\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines turn = {
        opening("Ann", 1, 153),
        "YOU HAVE 500,000 dollars ",
        "YOU spin",
        " a  1",
        kReckoning,
        collected("Ann", 1),
        "YOU HAVE 980,000 dollars",
        kTryToWin,
        " yes ",
        "y",
        kAboutToGamble,
        kChangeMind,
        " yes ",
        "n",
        // kp7 echoes the character of its code (103).
        kLuckyNumber,
        "g",
        kLuckyNumber,
        kLuckyNumber,
        "0",
        kHereGoes,
        "YOU spin",
        " a  3",
        kBankrupt,
        "YOU NOW HAVE  zero  dollars ",
    };
    const Lines all = spoken(r);
    EXPECT_EQ(slice(all, turn.front(), kReminder), turn) << r.text();
    const Lines replay = {
        opening("Ann", 1, 153),
        "YOU HAVE 500,000 dollars ",
        "YOU spin",
        " a  1",
        kReckoning,
        collected("Ann", 1),
        "YOU HAVE 980,000 dollars",
        kTryToWin,
        kAboutToGamble,
        kChangeMind,
        kLuckyNumber,
        "10",
        kHereGoes,
        "YOU spin",
        " a  3",
        kBankrupt,
        "YOU NOW HAVE  zero  dollars ",
    };
    EXPECT_EQ(afterReminder(all, 1), replay) << r.text();

    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, game::kRetired);
    EXPECT_EQ(after->seat(1).cash, 0);
    EXPECT_EQ(after->seat(1).childCount, 1);
    EXPECT_EQ(after->finishedCount, 1);
    EXPECT_EQ(after->firstFinishPaid, 0);
}

// Lost in debt: the money is set to nothing, and the notes paid at the day
// of reckoning are not announced or owed again.
TEST_F(VorraTurns, GambleLostInDebtLeavesNothingOwed)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 153;
    g.seat(1).cash = 100000;
    g.seat(1).childCount = 1;
    g.seat(1).noteCount = 4;
    SimResult r = playAndSave(g, draws({1, 2}) + "key y\nkey n\nkey 9\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {"YOU HAVE -420,000 dollars",
                            kTryToWin,
                            " yes ",
                            "y",
                            kAboutToGamble,
                            kChangeMind,
                            " yes ",
                            "n",
                            kLuckyNumber,
                            "9",
                            kHereGoes,
                            "YOU spin",
                            " a  2",
                            kBankrupt,
                            "YOU NOW HAVE  zero  dollars "};
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).cash, 0);
    EXPECT_EQ(after->seat(1).noteCount, 0);
    EXPECT_EQ(after->seat(1).position, game::kRetired);
}

// Won: the instant winner's turn and its settlement stay with her, and the
// game ends after it, with Bob still on the road and richer.
TEST_F(VorraTurns, GambleWonEndsTheGameWithTheTurnOnTheWinner)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 153;
    g.seat(1).cash = 500000;
    g.seat(2).cash = 5000000;
    SimResult r = play(g, draws({1, 7}) + "key y\nkey n\nkey 7\nkey space\nkey space\nkey space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines turn = {kTryToWin,
                        " yes ",
                        "y",
                        kAboutToGamble,
                        kChangeMind,
                        " yes ",
                        "n",
                        kLuckyNumber,
                        "7",
                        kHereGoes,
                        "YOU spin",
                        " a  7",
                        "INSTANT WINNER",
                        "YOU NOW HAVE 500,000 dollars ",
                        kReminder,
                        "Ann Finishes with 500,000 dollars",
                        " ",
                        "Bob Finishes with 5,000,000 dollars",
                        " ",
                        "THE INSTANT WINNER IS",
                        "Ann"};
    EXPECT_EQ(slice(spoken(r), kTryToWin, "THIS GAMES AVERAGE  2,750,000 dollars"), turn) << r.text();
}

// No answer to the gamble: the question again, as at every question, with
// the keys that answer it unless the key was F1, which asks to hear it.
// Escape is no answer either (no escape menu while the move is half done),
// and Space none.
struct NoAnswerCase {
    const char* what;
    std::string key;
    Lines echo;
    Lines hint;
};

void PrintTo(const NoAnswerCase& c, std::ostream* os)
{
    *os << c.what;
}

class GambleNoAnswer : public VorraTurns, public ::testing::WithParamInterface<NoAnswerCase> {};

TEST_P(GambleNoAnswer, AsksAgain)
{
    const NoAnswerCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 153;
    g.seat(1).cash = 500000;
    SimResult r = playAndSave(g, draws({1, 1}) + "key " + c.key + "\nkey n\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines before = {opening("Ann", 1, 153), "YOU HAVE 500,000 dollars ", "YOU spin", " a  1", kReckoning,
                          collected("Ann", 0),    "YOU HAVE 500,000 dollars",  kTryToWin};
    const Lines expected = before + Lines{" yes "} + c.echo + Lines{kTryToWin} + c.hint + Lines{" yes ", "n"} +
                           kSpinsOnTo155 +
                           Lines{"YOU NOW HAVE 500,000 dollars ", kReminder, kEscapePrompt, "game saved"};
    const Lines all = spoken(r);
    EXPECT_EQ(slice(all, before.front(), "Thank you for playing P C vorra By Tav Corvan"), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, 155);
}

INSTANTIATE_TEST_SUITE_P(Keys, GambleNoAnswer,
                         ::testing::Values(NoAnswerCase{"Letter", "a", {"a"}, {kYesNoHint}},
                                           NoAnswerCase{"Space", "space", {" "}, {kYesNoHint}},
                                           NoAnswerCase{"F1", "f1", {}, {}},
                                           NoAnswerCase{"Escape", "esc", {}, {kYesNoHint}}),
                         [](const auto& info) { return std::string(info.param.what); });

// Asked again however often, the question stands in the turn once: F1 at the
// turn's end replays it once, and the lucky number and the gamble after it.
TEST_F(VorraTurns, AQuestionAskedAgainStandsInTheTurnOnce)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 153;
    g.seat(1).cash = 500000;
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += "key a\n";
    SimResult r = playAndSave(g, draws({1, 3}) + keys + "key y\nkey n\nkey 7\nkey f1\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines all = spoken(r);
    EXPECT_EQ(countOf(all, kTryToWin), 1 + 30 + 1) << r.text();
    EXPECT_EQ(countOf(all, kYesNoHint), 1) << r.text();
    const Lines replay = {opening("Ann", 1, 153),
                          "YOU HAVE 500,000 dollars ",
                          "YOU spin",
                          " a  1",
                          kReckoning,
                          collected("Ann", 0),
                          "YOU HAVE 500,000 dollars",
                          kTryToWin,
                          kAboutToGamble,
                          kChangeMind,
                          kLuckyNumber,
                          "7",
                          kHereGoes,
                          "YOU spin",
                          " a  3",
                          kBankrupt,
                          "YOU NOW HAVE  zero  dollars "};
    EXPECT_EQ(afterReminder(slice(all, "YOU NOW HAVE  zero  dollars "), 1), replay) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, game::kRetired);
    EXPECT_EQ(after->finishedCount, 1);
}

// The computer never gambles.
TEST_F(VorraTurns, TheComputerSaysNo)
{
    game::GameState g = gameOf({"Ann", "Hal"}, 2, 2);
    g.seat(2).position = 153;
    SimResult r = playAndSave(g, draws({1, 1}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        kReckoning, collected("Hal", 0), "YOU HAVE 100,000 dollars",     kTryToWin, " ", " no ", "YOU spin", " a  1",
        kSpace155,  "But Hal You Dont",  "YOU NOW HAVE 100,000 dollars "};
    EXPECT_EQ(slice(spoken(r), kReckoning, kReminder), expected) << r.text();
}

// ----------------------------------------------------------------------------
// Space 157 and retirement: Ann (900,000, no life insurance) and then Bob
// (1,500,000, insured) go from 156 to the end; only Ann, the first, has the
// bonus. Bob's spin of 5 stops at 158.

TEST_F(VorraTurns, TheFirstToFinishIsPaidOnce)
{
    game::GameState g = gameOf({"Ann", "Bob", "Cy"});
    g.seat(1).position = 156;
    g.seat(1).cash = 900000;
    g.seat(2).position = 156;
    g.seat(2).cash = 1500000;
    g.seat(2).lifeInsured = 1;
    SimResult r = playAndSave(g, draws({2, 5}) + "key space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines all = spoken(r);
    // The text of 158 is composed from the money before the bonus.
    const Lines ann = {opening("Ann", 1, 156),
                       "YOU HAVE 900,000 dollars ",
                       "YOU spin",
                       " a  2",
                       kSpace157,
                       "Ann You Have No LIFE Insurance",
                       "RETIRE IN STYLE",
                       kBonus,
                       "YOU NOW HAVE 3,300,000 dollars "};
    EXPECT_EQ(slice(all, ann.front(), kReminder), ann) << r.text();
    const Lines bob = {opening("Bob", 2, 156),
                       "YOU HAVE 1,500,000 dollars ",
                       "YOU spin",
                       " a  5",
                       kSpace157,
                       "Bob You Do Have LIFE Insurance",
                       "Mull tie MILLIONAIRE RETIRE IN STYLE",
                       "YOU NOW HAVE 3,900,000 dollars "};
    EXPECT_EQ(slice(all, bob.front(), kReminder), bob) << r.text();

    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, game::kRetired);
    EXPECT_EQ(after->seat(1).cash, 3300000);
    EXPECT_EQ(after->seat(2).position, game::kRetired);
    EXPECT_EQ(after->seat(2).cash, 3900000);
    EXPECT_EQ(after->finishedCount, 2);
    EXPECT_EQ(after->firstFinishPaid, 1);
}

// Space 158's text from the money on arrival, the bonus already paid.
struct RetirementCase {
    game::Money cash;
    std::string text, money;
};

class Retirement : public VorraTurns, public ::testing::WithParamInterface<RetirementCase> {};

TEST_P(Retirement, ComposesItsText)
{
    const RetirementCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 157;
    g.seat(1).cash = c.cash;
    g.firstFinishPaid = 1;
    SimResult r = playAndSave(g, draws({1}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {" a  1", c.text, "YOU NOW HAVE " + c.money + " dollars "};
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).position, game::kRetired);
    EXPECT_EQ(after->seat(1).cash, c.cash);
    EXPECT_EQ(after->finishedCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Money, Retirement,
                         ::testing::Values(RetirementCase{999999, "RETIRE IN STYLE", "999,999"},
                                           RetirementCase{1000000, "MILLIONAIRE RETIRE IN STYLE", "1,000,000"},
                                           RetirementCase{1999999, "MILLIONAIRE RETIRE IN STYLE", "1,999,999"},
                                           RetirementCase{2000000, "Mull tie MILLIONAIRE RETIRE IN STYLE",
                                                          "2,000,000"}),
                         [](const auto& info) { return "Cash" + std::to_string(info.param.cash); });

// ----------------------------------------------------------------------------
// Everyone finished: the game has nothing left to save.

// Each line is let finish before the next player's voice speaks.
const Lines kStandings = {
    "Ann Finishes with 1,000,000 dollars", " ", "Bob Finishes with 2,000,000 dollars", " ", "THE WINNER IS", "Bob"};

// S at the escape menu after the last player retires goes on to the end of
// the game; the saved game is then discarded.
TEST_F(VorraTurns, SaveWhenAllHaveFinishedEndsTheGame)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 157;
    g.seat(1).cash = 1000000;
    g.seat(2).position = game::kRetired;
    g.seat(2).cash = 2000000;
    g.finishedCount = 1;
    g.firstFinishPaid = 1;
    SimResult r = play(g, draws({1}) + "key esc\nkey s\nkey space\nkey space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = Lines{"YOU NOW HAVE 1,000,000 dollars ", kReminder, kEscapePrompt} + kStandings;
    EXPECT_EQ(slice(spoken(r), expected.front(), "THIS GAMES AVERAGE  1,500,000 dollars"), expected) << r.text();
    EXPECT_FALSE(said(r, "game saved")) << r.text();
    EXPECT_EQ(dataFile("vorra.sav"), game::kNoSavedGameMarker);
    EXPECT_NE(dataFile("vorrarecs.txt"), "");
}

// A saved game in which everyone has finished goes straight to the end.
TEST_F(VorraTurns, ASavedGameWithAllFinishedGoesToTheEnd)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = game::kRetired;
    g.seat(1).cash = 1000000;
    g.seat(2).position = game::kRetired;
    g.seat(2).cash = 2000000;
    g.finishedCount = 2;
    g.firstFinishPaid = 1;
    SimResult r = play(g, "key space\nkey space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // Every seat's voice once, silently, as for any saved game.
    const Lines expected = Lines{" getting saved game ", " ", " "} + kStandings;
    EXPECT_EQ(slice(spoken(r), expected.front(), "THIS GAMES AVERAGE  1,500,000 dollars"), expected) << r.text();
    EXPECT_EQ(dataFile("vorra.sav"), game::kNoSavedGameMarker);
}

}  // namespace
