// The lucky day's two numbers and revenge on another player, by a person
// and by the computer, played on vorra-sim from games made to order.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

const std::string kLuckyDay45 = "LUCKY DAY COLLECT 200,000 dollars KEEP IT OR TRY FOR 3,000,000 dollars";
const std::string kLuckyDay71 = "LUCKY DAY COLLECT 200,000 dollars OR TRY FOR 3,000,000 dollars";
const std::string kFirstNumber = "press your first number, 0 for 10";
const std::string kSecondNumber = "press your second number 0 for 10";
const std::string kSue = "press the number of the person that you wish to SUE ";
const std::string kSendBack = "press the number of the person that you wish to move back 10 spaces ";

// ----------------------------------------------------------------------------
// The lucky day: Ann steps from 44 onto 45 with 100,000 and tries her luck.

struct LuckyCase {
    const char* what;
    std::string keys;  // after the question
    int spin;          // the wheel after the two numbers (0: no try)
    Lines heard;       // from the question's " yes " to the settlement
    game::Money cashAfter;
};

void PrintTo(const LuckyCase& c, std::ostream* os)
{
    *os << c.what;
}

class LuckyDay : public VorraTurns, public ::testing::WithParamInterface<LuckyCase> {};

TEST_P(LuckyDay, WinsOnEitherNumber)
{
    const LuckyCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 44;

    SimResult r = playAndSave(g, draws({1}) + (c.spin ? draws({c.spin}) : "") + c.keys);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    Lines expected = {opening("Ann", 1, 44), "YOU HAVE 100,000 dollars ", "YOU spin", " a  1", kLuckyDay45};
    expected.insert(expected.end(), c.heard.begin(), c.heard.end());
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();

    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).cash, c.cashAfter);
}

// The numbers, echoed, then the wheel.
Lines tried(const std::string& first, const std::string& second, const std::string& spin)
{
    return {" yes ", "y", kFirstNumber, first, kSecondNumber, second, " ", "YOU spin", spin};
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, LuckyDay,
    ::testing::Values(
        // 0 stands for 10.
        LuckyCase{"ZeroIsTen", "key y\nkey 5\nkey 0\n", 10,
                  tried("5", "0", " a  10") +
                      Lines{"Ann YOU WON! 3,000,000 dollars", "YOU NOW HAVE 3,100,000 dollars "},
                  3100000},
        LuckyCase{"FirstNumberWins", "key y\nkey 5\nkey 0\n", 5,
                  tried("5", "0", " a  5") + Lines{"Ann YOU WON! 3,000,000 dollars", "YOU NOW HAVE 3,100,000 dollars "},
                  3100000},
        LuckyCase{"SameNumberTwiceWinsOnIt", "key y\nkey 7\nkey 7\n", 7,
                  tried("7", "7", " a  7") + Lines{"Ann YOU WON! 3,000,000 dollars", "YOU NOW HAVE 3,100,000 dollars "},
                  3100000},
        LuckyCase{"SameNumberTwiceLosesOnAnother", "key y\nkey 7\nkey 7\n", 3,
                  tried("7", "7", " a  3") + Lines{"YOU COLLECT NOTHING", "YOU NOW HAVE 100,000 dollars "}, 100000},
        LuckyCase{"KeepTheMoney", "key n\n", 0, {" yes ", "n", "YOU NOW HAVE 300,000 dollars "}, 300000}),
    [](const auto& info) { return std::string(info.param.what); });

// Keys that are no answer ask again, in the lucky day's own wording on
// every lucky-day space; keys that are no main-keyboard digit (a keypad
// digit, a letter, F1, Enter) repeat the number's prompt. The replay of the
// turn holds each prompt once and the numbers as they count.
TEST_F(VorraTurns, LuckyDayRefusesWhatIsNoAnswerAndNoDigit)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 70;
    SimResult r = playAndSave(g, draws({1, 4}) + "key a\nkey y\n"
                                                 "key kp5\nkey a\nkey f1\nkey enter\nkey 5\n"
                                                 "key 0\n"
                                                 "key f1\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines turn = {
        opening("Ann", 1, 70),
        "YOU HAVE 100,000 dollars ",
        "YOU spin",
        " a  1",
        kLuckyDay71,
        " yes ",
        "a",
        kLuckyDay45,
        kYesNoHint,
        " yes ",
        "y",
        // kp5 echoes the character of its code (101); Enter, whose character
        // is a carriage return, nothing.
        kFirstNumber,
        "e",
        kFirstNumber,
        "a",
        kFirstNumber,
        kFirstNumber,
        kFirstNumber,
        "5",
        kSecondNumber,
        "0",
        " ",
        "YOU spin",
        " a  4",
        "YOU COLLECT NOTHING",
        "YOU NOW HAVE 100,000 dollars ",
    };
    const Lines all = spoken(r);
    EXPECT_EQ(slice(all, turn.front(), kReminder), turn) << r.text();
    const Lines replay = {
        opening("Ann", 1, 70),
        "YOU HAVE 100,000 dollars ",
        "YOU spin",
        " a  1",
        kLuckyDay45,
        kFirstNumber,
        "5",
        kSecondNumber,
        "10",
        "YOU spin",
        " a  4",
        "YOU COLLECT NOTHING",
        "YOU NOW HAVE 100,000 dollars ",
    };
    EXPECT_EQ(afterReminder(all, 1), replay) << r.text();
}

// The computer answers yes and draws its digits, never the same twice: a
// second draw equal to the first is drawn again.
struct ComputerDigitsCase {
    std::vector<int> digitDraws;
    std::string first, second;  // as echoed
    int spin;
    std::string outcome, moneyAfter;
};

class ComputerDigits : public VorraTurns, public ::testing::WithParamInterface<ComputerDigitsCase> {};

TEST_P(ComputerDigits, AreNeverTheSame)
{
    const ComputerDigitsCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Hal"}, 2, 2);
    g.seat(2).position = 44;
    std::vector<int> all = {1};
    all.insert(all.end(), c.digitDraws.begin(), c.digitDraws.end());
    all.push_back(c.spin);
    SimResult r = playAndSave(g, draws(all));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        opening("Hal", 2, 44),
        "YOU HAVE 100,000 dollars ",
        "YOU spin",
        " a  1",
        kLuckyDay45,
        " ",
        " yes ",
        kFirstNumber,
        " ",
        c.first,
        kSecondNumber,
        " ",
        c.second,
        " ",
        "YOU spin",
        " a  " + std::to_string(c.spin),
        c.outcome,
        "YOU NOW HAVE " + c.moneyAfter + " dollars ",
    };
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();
    // Every forced draw was taken, the repeated ones included.
    EXPECT_EQ(eventsWith(r, {"draw "}).size(), all.size()) << r.text();
}

INSTANTIATE_TEST_SUITE_P(
    Draws, ComputerDigits,
    ::testing::Values(ComputerDigitsCase{{3, 3, 3, 7}, "3", "7", 7, "Hal YOU WON! 3,000,000 dollars", "3,100,000"},
                      // A drawn 0 is 10, and a second 0 is the same number.
                      ComputerDigitsCase{{0, 0, 4}, "0", "4", 10, "Hal YOU WON! 3,000,000 dollars", "3,100,000"},
                      ComputerDigitsCase{{9, 2}, "9", "2", 5, "YOU COLLECT NOTHING", "100,000"}));

// ----------------------------------------------------------------------------
// Revenge: Ann steps from 50 onto 51 and sues Bob, or sends him back.

struct SueCase {
    const char* what;
    game::Money bobCash;
    Lines outcome;
    game::Money annAfter, bobAfter;
    int bobPosition;
};

void PrintTo(const SueCase& c, std::ostream* os)
{
    *os << c.what;
}

class Sue : public VorraTurns, public ::testing::WithParamInterface<SueCase> {};

TEST_P(Sue, TakesTwoMillionOrSendsBack)
{
    const SueCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 50;
    g.seat(2).position = 30;
    g.seat(2).cash = c.bobCash;
    SimResult r = playAndSave(g, draws({1}) + "key y\nkey 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    Lines expected = {opening("Ann", 1, 50),
                      "YOU HAVE 100,000 dollars ",
                      "YOU spin",
                      " a  1",
                      "REVENGE SUE FOR DAMAGES",
                      "SUE for MONEY?",
                      " yes ",
                      "y",
                      kSue,
                      "2"};
    expected = expected + c.outcome;
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();

    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(1).cash, c.annAfter);
    EXPECT_EQ(after->seat(2).cash, c.bobAfter);
    EXPECT_EQ(after->seat(2).position, c.bobPosition);
}

INSTANTIATE_TEST_SUITE_P(Money, Sue,
                         ::testing::Values(SueCase{"ExactlyTwoMillionPays",
                                                   2000000,
                                                   {"Bob PAYS YOU 2,000,000 dollars",
                                                    "YOU NOW HAVE 2,100,000 dollars "},
                                                   2100000,
                                                   0,
                                                   30},
                                           SueCase{"LessIsSentBackInstead",
                                                   1990000,
                                                   {"Bob HAS LESS THAN 2,000,000 dollars", "Bob MOVES BACK 10 SPACES",
                                                    "YOU NOW HAVE 100,000 dollars "},
                                                   100000,
                                                   1990000,
                                                   20}),
                         [](const auto& info) { return std::string(info.param.what); });

struct SendBackCase {
    int from;
    int to;
};

class SendBack : public VorraTurns, public ::testing::WithParamInterface<SendBackCase> {};

TEST_P(SendBack, MovesTheChosenPlayerBackTenSpaces)
{
    const SendBackCase& c = GetParam();
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 50;
    g.seat(2).position = c.from;
    SimResult r = playAndSave(g, draws({1}) + "key n\nkey 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        "REVENGE SUE FOR DAMAGES",      "SUE for MONEY?", " yes ", "n", kSendBack, "2", "Bob MOVES BACK 10 SPACES",
        "YOU NOW HAVE 100,000 dollars "};
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(2).position, c.to);
    EXPECT_EQ(after->seat(1).cash, 100000);
}

// The business route starts again at 14; below 10 is the start; all else
// goes back ten, onto the college route from 21 to 24.
INSTANTIATE_TEST_SUITE_P(Positions, SendBack,
                         ::testing::Values(SendBackCase{24, 14}, SendBackCase{22, 12}, SendBackCase{21, 11},
                                           SendBackCase{17, 14}, SendBackCase{14, 14}, SendBackCase{12, 2},
                                           SendBackCase{7, 0}, SendBackCase{60, 50}),
                         [](const auto& info) { return "From" + std::to_string(info.param.from); });

TEST_F(VorraTurns, ARetiredPlayerCannotBeSentBack)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 50;
    g.seat(2).position = game::kRetired;
    g.seat(2).cash = 1000;
    g.finishedCount = 1;
    SimResult r = playAndSave(g, draws({1}) + "key y\nkey 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {kSue, "2", "Bob HAS LESS THAN 2,000,000 dollars", "CANT MOVE Bob BACK",
                            "YOU NOW HAVE 100,000 dollars "};
    EXPECT_EQ(slice(spoken(r), kSue, kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(2).position, game::kRetired);
    EXPECT_EQ(after->seat(2).cash, 1000);
}

// A seat that does not play, no seat, and oneself are asked again; oneself
// with the exclamation first, said three times at a drawn rate above 11 in
// a drawn voice, then the player's own voice again.
TEST_F(VorraTurns, NoSeatOrOneselfIsAskedAgain)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 50;
    g.seat(2).position = 30;
    g.seat(2).cash = 2500000;
    // The exclamation 6 ("meow"), voice 1, rate 12.
    SimResult r = playAndSave(g, draws({1, 6, 1, 12}) + "key y\nkey 3\nkey 0\nkey 1\nkey 2\nkey f1\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const std::string settled = "YOU NOW HAVE 2,100,000 dollars ";
    const Lines expected = {kSue,
                            "3",
                            kSue,
                            "0",
                            kSue,
                            "1",
                            " ",
                            "meow",
                            "meow",
                            "meow",
                            kSue,
                            "2",
                            "Bob PAYS YOU 2,000,000 dollars",
                            settled,
                            kReminder};
    const Lines all = spoken(r);
    EXPECT_EQ(slice(all, kSue, opening("Ann", 1, 50)), expected) << r.text();
    EXPECT_TRUE(containsRun(r.events(), {"speak1 1", "rate 0", "draw 6", "draw 1", "newvoice", "voice 1", "rate 0",
                                         "draw 12", "speak0  ", "rate 12", "speak0 meow", "speak0 meow", "speak0 meow",
                                         "newvoice", "voice 0", "rate 0", "volume 95", "speak1 " + kSue}))
        << r.text();
    // F1 replays the turn: each prompt asked again is in it once.
    const Lines replay = {opening("Ann", 1, 50),
                          "YOU HAVE 100,000 dollars ",
                          "YOU spin",
                          " a  1",
                          "REVENGE SUE FOR DAMAGES",
                          "SUE for MONEY?",
                          kSue,
                          "Bob PAYS YOU 2,000,000 dollars",
                          settled};
    EXPECT_EQ(afterReminder(all, 1), replay) << r.text();
}

// With a single voice the exclamation keeps the voice; only the rate
// changes, and a rate of 6 or less says it once.
TEST_F(VorraTurns, TheExclamationWithOneVoiceKeepsIt)
{
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 50;
    g.seat(2).position = 30;
    SimResult r = playAndSave(g, draws({1, 9, 3}) + "key n\nkey 1\nkey 2\n", "--voices 1");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_TRUE(
        containsRun(r.events(), {"speak1 1", "rate 0", "draw 9", "draw 3", "speak0  ", "rate 3", "speak0 doh!!!",
                                 "newvoice", "voice 0", "rate 0", "volume 95", "speak1 " + kSendBack}))
        << r.text();
}

// With ten seats the 0 key is seat 10, the computer's.
TEST_F(VorraTurns, KeyZeroIsSeatTenWithTenSeats)
{
    game::GameState g = gameOf({"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hil", "Ike", "Hal"}, 10);
    g.seat(1).position = 50;
    for (int seat = 2; seat <= 10; ++seat) g.seat(seat).position = 30;
    g.seat(10).cash = 3000000;
    SimResult r = playAndSave(g, draws({1}) + "key y\nkey 0\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {kSue, "0", "Hal PAYS YOU 2,000,000 dollars", "YOU NOW HAVE 2,100,000 dollars "};
    EXPECT_EQ(slice(spoken(r), kSue, kReminder), expected) << r.text();
    const auto after = savedGame();
    ASSERT_TRUE(after) << r.text();
    EXPECT_EQ(after->seat(10).cash, 1000000);
}

// ----------------------------------------------------------------------------
// The computer always sues: player 1 of two, otherwise the richest of the
// others (the lowest seat on a tie), sent back instead when short of money.

struct VictimCase {
    const char* what;
    std::vector<game::Money> others;  // the cash of seats 1 to n - 1
    std::string chosen;               // the digit it stands as pressing
    Lines outcome;
};

void PrintTo(const VictimCase& c, std::ostream* os)
{
    *os << c.what;
}

class ComputerRevenge : public VorraTurns, public ::testing::WithParamInterface<VictimCase> {};

TEST_P(ComputerRevenge, ChoosesItsVictim)
{
    const VictimCase& c = GetParam();
    const std::vector<std::string> names = {"Ann", "Bob", "Cy"};
    std::vector<std::string> seats(names.begin(), names.begin() + static_cast<long>(c.others.size()));
    seats.push_back("Hal");
    const int hal = static_cast<int>(seats.size());
    game::GameState g = gameOf(seats, hal, hal);
    for (int seat = 1; seat < hal; ++seat) {
        g.seat(seat).cash = c.others[static_cast<size_t>(seat - 1)];
        g.seat(seat).position = 30;
    }
    g.seat(hal).position = 50;
    g.seat(hal).cash = 9000000;
    SimResult r = playAndSave(g, draws({1}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines expected =
        Lines{"REVENGE SUE FOR DAMAGES", "SUE for MONEY?", " ", " yes ", kSue, " ", c.chosen} + c.outcome;
    EXPECT_EQ(slice(spoken(r), expected.front(), kReminder), expected) << r.text();
}

INSTANTIATE_TEST_SUITE_P(
    Seats, ComputerRevenge,
    ::testing::Values(VictimCase{"TwoPlayersPoorFirst",
                                 {50000},
                                 "1",
                                 {"Ann HAS LESS THAN 2,000,000 dollars", "Ann MOVES BACK 10 SPACES",
                                  "YOU NOW HAVE 9,000,000 dollars "}},
                      VictimCase{"TwoPlayersRichFirst",
                                 {5000000},
                                 "1",
                                 {"Ann PAYS YOU 2,000,000 dollars", "YOU NOW HAVE 11,000,000 dollars "}},
                      VictimCase{"ThreePlayersTheRicher",
                                 {3000000, 4000000},
                                 "2",
                                 {"Bob PAYS YOU 2,000,000 dollars", "YOU NOW HAVE 11,000,000 dollars "}},
                      VictimCase{"ThreePlayersTieGoesToSeatOne",
                                 {3000000, 3000000},
                                 "1",
                                 {"Ann PAYS YOU 2,000,000 dollars", "YOU NOW HAVE 11,000,000 dollars "}},
                      VictimCase{"ThreePlayersRicherIsShort",
                                 {1000000, 1500000},
                                 "2",
                                 {"Bob HAS LESS THAN 2,000,000 dollars", "Bob MOVES BACK 10 SPACES",
                                  "YOU NOW HAVE 9,000,000 dollars "}},
                      VictimCase{"FourPlayersTheRichest",
                                 {1000000, 2000000, 2500000},
                                 "3",
                                 {"Cy PAYS YOU 2,000,000 dollars", "YOU NOW HAVE 11,000,000 dollars "}}),
    [](const auto& info) { return std::string(info.param.what); });

// ----------------------------------------------------------------------------
// The key that answered inside the turn (the digit that chose a player, the
// n or Enter that kept the lucky day's money; the computer's digits too) is
// used up: the first turn-end wait after it begins without a key, speaks its
// reminder and counts it, so the schedule (1st and 2nd wait, not the 3rd and
// 4th) holds. Ann and Bob, or Ann and Hal (the computer, moving first); the
// one who answers moves again on the third turn.

struct AnsweredCase {
    const char* what;
    bool computer;          // Hal, seat 2, answers on the first turn
    int answererFrom;       // where the one who answers starts
    int otherFrom;          // where the other one starts, with 5,000,000
    std::string firstTurn;  // draws and keys up to the first turn-end wait
};

void PrintTo(const AnsweredCase& c, std::ostream* os)
{
    *os << c.what;
}

class AnsweredKey : public VorraTurns, public ::testing::WithParamInterface<AnsweredCase> {};

// Spoken lines cut into turns at each opening announcement.
std::vector<Lines> turnsOf(const Lines& spoken)
{
    std::vector<Lines> turns;
    for (const std::string& line : spoken) {
        const size_t at = line.find(" at space  ");
        if (at != std::string::npos && line.find(" player  ") < at) turns.emplace_back();
        if (!turns.empty()) turns.back().push_back(line);
    }
    return turns;
}

TEST_P(AnsweredKey, IsNoKeyForTheTurnEndWait)
{
    const AnsweredCase& c = GetParam();
    game::GameState g = c.computer ? gameOf({"Ann", "Hal"}, 2, 2) : gameOf({"Ann", "Bob"});
    const int answerer = c.computer ? 2 : 1;
    g.seat(answerer).position = c.answererFrom;
    g.seat(3 - answerer).position = c.otherFrom;
    g.seat(3 - answerer).cash = 5000000;
    // Turn 2: the other one onto a plain space; turn 3: the one who answered
    // one step on (a birth: the presents' wheel gives nothing); turn 4: the
    // other one three spaces on.
    const std::string script =
        c.firstTurn + "key space\n" + draws({1}) + "key space\n" + draws({1, 2}) + "key space\n" + draws({3});
    SimResult r = playAndSave(g, script);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const std::vector<Lines> turns = turnsOf(spoken(r));
    ASSERT_EQ(turns.size(), 4u) << r.text();
    std::string heard;
    for (const Lines& turn : turns) heard += countOf(turn, kReminder) == 1 ? "R" : ".";
    EXPECT_EQ(heard, "RR..") << r.text();
    // The first turn ends on its settlement, then the reminder.
    ASSERT_GE(turns[0].size(), 2u) << r.text();
    EXPECT_EQ(turns[0].back(), kReminder) << r.text();
    EXPECT_EQ(turns[0][turns[0].size() - 2].rfind("YOU NOW HAVE ", 0), 0u) << r.text();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnsweredKey,
    ::testing::Values(AnsweredCase{"SueWithADigit", false, 50, 57, draws({1}) + "key y\nkey 2\n"},
                      AnsweredCase{"SendBackWithADigit", false, 50, 67, draws({1}) + "key n\nkey 2\n"},
                      AnsweredCase{"TheComputersDigit", true, 50, 57, draws({1})},
                      AnsweredCase{"KeepTheLuckyDayWithN", false, 44, 57, draws({1}) + "key n\n"},
                      AnsweredCase{"KeepTheLuckyDayWithEnterOnNo", false, 44, 57, draws({1}) + "key down\nkey enter\n"},
                      AnsweredCase{"TryTheLuckyDay", false, 44, 57, draws({1, 3}) + "key y\nkey 5\nkey 0\n"},
                      AnsweredCase{"TheComputersLuckyDigits", true, 44, 57, draws({1, 3, 7, 5})}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
