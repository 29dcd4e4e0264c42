// Turns of vorra on the board: the steps and what the spaces on the way do,
// the offers, the space the move ends on, the same-space step, a lost turn
// and the order of the seats.
#include <functional>

#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;
using game::Money;
using game::Seat;

namespace {

// Fields not set here keep the defaults of Seat. That matters for the expected seats, which are
// compared whole: a note or a lost turn that a row doesn't mention makes it fail.
Seat ann(int position, Money cash = 100000, Money salary = 0)
{
    Seat s;
    s.playerName = "Ann";
    s.position = position;
    s.cash = cash;
    s.salary = salary;
    return s;
}

// Sets the fields that ann() has no argument for. The seat is taken by value, so the change
// touches a copy and the result can stand directly in a table row.
Seat with(Seat s, const std::function<void(Seat&)>& change)
{
    change(s);
    return s;
}

// The spin as it is announced.
std::string spinText(int n)
{
    // Only 8 gets the "an": 8 gives " an  8" and 7 gives " a  7". The leading space and the double
    // space are part of the spoken text.
    return (n == 8 ? " an  " : " a  ") + std::to_string(n);
}

// One turn of a lone player: the seat before, the spin, the keys (and any
// further draws) of the turn, what is said after the spin up to the
// reminder, and the seat after.
struct Move {
    const char* what;
    // Must hold 100,000 in cash, because the test expects that amount in the announcement of every
    // row.
    Seat before;
    int spin;
    // Follows the line of the first draw in the script, so a space that spins again or pays by a
    // spin finds its number here.
    std::string keys;
    Lines said;
    // The whole seat is compared, not just the fields that the row is about.
    Seat after;
};

// Spoken on space 26, which a move from 25 passes on its first step. The offer is made in passing
// too, so a move needn't end there.
const std::string kLifeOffer = "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars";
// Space 28, where a spin of 3 from 25 ends. It brings 100,000 to 1,300,000, or to 1,200,000 if the
// insurance was bought on the way.
const std::string kArt = "FIND ART TREASURE COLLECT 1,200,000 dollars";

// Many rows come in pairs that differ in one thing, such as passing or landing, or with and
// without a salary. On 18, landing pays 120,000 even to a seat that keeps its salary of 200,000,
// while passing pays nothing. Passing 4 and 5 and landing on 7 gives 100,000 + 30,000 - 50,000 +
// 20,000, again 100,000. A pay day or a tax with no salary is spoken with an empty amount, hence
// the two spaces before "dollars", but an empty purse is spoken as " zero ".
const std::vector<Move> kMoves = {
    {"lands on 18 without a salary",
     ann(16),
     2,
     "",
     {"BUSINESS SALARY 120,000 dollars", "YOU NOW HAVE 220,000 dollars "},
     ann(18, 220000, 120000)},
    {"lands on 18 with a salary: nothing said, the amount still settled",
     ann(16, 100000, 200000),
     2,
     "",
     {"YOU NOW HAVE 220,000 dollars "},
     ann(18, 220000, 200000)},
    {"passes 18 without a salary: the salary, no money",
     ann(16),
     3,
     "",
     {"BUSINESS SALARY 120,000 dollars", "CONTEST WINNER COLLECT 120,000 dollars", "YOU NOW HAVE 220,000 dollars "},
     ann(19, 220000, 120000)},
    {"passes 18 with a salary: nothing",
     ann(16, 100000, 300000),
     3,
     "",
     {"CONTEST WINNER COLLECT 120,000 dollars", "YOU NOW HAVE 220,000 dollars "},
     ann(19, 220000, 300000)},
    {"passes 4 and 5, in that order",
     ann(3),
     4,
     "",
     {"COLLECT 30,000 dollar SCHOLARSHIP", "PAY 50,000 dollar TUITION", "COLLECT 20,000 dollars FOR PRIZE PHOTO",
      "YOU NOW HAVE 100,000 dollars "},
     ann(7)},
    {"lands on 5: paid once",
     ann(3),
     2,
     "",
     {"COLLECT 30,000 dollar SCHOLARSHIP", "PAY 50,000 dollar TUITION", "YOU NOW HAVE 80,000 dollars "},
     ann(5, 80000)},
    {"a spin of 8",
     ann(0),
     8,
     "",
     {"COLLECT 30,000 dollar SCHOLARSHIP", "PAY 50,000 dollar TUITION", "GAMBLING LOSS PAY 20,000 dollars",
      "YOU NOW HAVE 60,000 dollars "},
     ann(8, 60000)},
    {"doctor",
     ann(8),
     1,
     "",
     {"DOCTOR SALARY 500,000 dollars", "PAY DAY 500,000 dollars", "YOU NOW HAVE 600,000 dollars "},
     ann(21, 600000, 500000)},
    {"journalist",
     ann(8),
     2,
     "",
     {"JOURNALIST SALARY 240,000 dollars", "PAY DAY 240,000 dollars", "YOU NOW HAVE 340,000 dollars "},
     ann(21, 340000, 240000)},
    {"lawyer",
     ann(8),
     3,
     "",
     {"LAWYER SALARY 500,000 dollars", "PAY DAY 500,000 dollars", "YOU NOW HAVE 600,000 dollars "},
     ann(21, 600000, 500000)},
    {"teacher, replacing a higher salary",
     ann(8, 100000, 500000),
     4,
     "",
     {"TEACHER SALARY 200,000 dollars", "PAY DAY 200,000 dollars", "YOU NOW HAVE 300,000 dollars "},
     ann(21, 300000, 200000)},
    {"physicist",
     ann(8),
     5,
     "",
     {"PHYSICIST SALARY 300,000 dollars", "PAY DAY 300,000 dollars", "YOU NOW HAVE 400,000 dollars "},
     ann(21, 400000, 300000)},
    {"passes 14: the degree ends the move, on to 21 through 20",
     ann(10, 100000, 500000),
     6,
     "",
     {"UNIVERSITY DEGREE SALARY 160,000 dollars", "PAY DAY 160,000 dollars", "YOU NOW HAVE 260,000 dollars "},
     ann(21, 260000, 160000)},
    {"lands on 14",
     ann(12),
     2,
     "",
     {"UNIVERSITY DEGREE SALARY 160,000 dollars", "PAY DAY 160,000 dollars", "YOU NOW HAVE 260,000 dollars "},
     ann(21, 260000, 160000)},
    {"life insurance bought on the way",
     ann(25),
     3,
     "key y\n",
     {kLifeOffer, " yes ", "y", kArt, "YOU NOW HAVE 1,200,000 dollars "},
     with(ann(28, 1200000), [](Seat& s) { s.lifeInsured = 1; })},
    {"life insurance declined",
     ann(25),
     3,
     "key n\n",
     {kLifeOffer, " yes ", "n", kArt, "YOU NOW HAVE 1,300,000 dollars "},
     ann(28, 1300000)},
    {"life insurance already held",
     with(ann(25), [](Seat& s) { s.lifeInsured = 1; }),
     3,
     "",
     {kLifeOffer, "You Bought It The First Time", kArt, "YOU NOW HAVE 1,300,000 dollars "},
     with(ann(28, 1300000), [](Seat& s) { s.lifeInsured = 1; })},
    {"F1 at the offer asks again",
     ann(25),
     3,
     "key f1\nkey y\n",
     {kLifeOffer, " yes ", kLifeOffer, " yes ", "y", kArt, "YOU NOW HAVE 1,200,000 dollars "},
     with(ann(28, 1200000), [](Seat& s) { s.lifeInsured = 1; })},
    {"an odd key at the offer asks again, then what it wants",
     ann(25),
     3,
     "key q\nkey n\n",
     {kLifeOffer, " yes ", "q", kLifeOffer, kYesNoHint, " yes ", "n", kArt, "YOU NOW HAVE 1,300,000 dollars "},
     ann(28, 1300000)},
    {"fire insurance bought on the last step, into debt",
     ann(40),
     3,
     "key y\n",
     {"BUY HOUSE PAY 400,000 dollars", "IF YOU WANT FIRE INSURANCE PAY 100,000 dollars", " yes ", "y",
      "YOU NOW HAVE  zero  dollars ", "WITH 2", "200,000 dollar PROMISSORY NOTEs"},
     with(ann(43, 0),
          [](Seat& s) {
              // The insurance is bought although the house has already put Ann in debt: an offer
              // doesn't ask for cash in hand.
              s.fireInsured = 1;
              // 100,000 less 400,000 less 100,000 is 400,000 owing, exactly two notes. A balance
              // of zero is no debt, so there is no third.
              s.noteCount = 2;
          })},
    {"stock declined after taxes without a salary",
     ann(52),
     2,
     "key n\n",
     {"TAXES DUE PAY  dollars", " one half OF YOUR SALARY", "IF YOU WANT STOCK PAY 500,000 dollars", " yes ", "n",
      "YOU NOW HAVE 100,000 dollars "},
     ann(54)},
    {"the market without stock",
     ann(55),
     1,
     "",
     {"YOU MAY PLAY THE MARKET IF YOU OWN STOCK", "But Ann You Dont", "YOU NOW HAVE 100,000 dollars "},
     ann(56)},
    {"lands on 6: the next turn is lost",
     ann(3),
     3,
     "",
     {"COLLECT 30,000 dollar SCHOLARSHIP", "PAY 50,000 dollar TUITION", "STUDYING FOR EXAMS LOSE TURN",
      "YOU NOW HAVE 80,000 dollars "},
     with(ann(6, 80000), [](Seat& s) { s.loseTurn = 1; })},
    {"lands on 1: spins again, the second move settled",
     ann(0),
     1,
     "draw 2\n",
     {"SLOW START SPIN AGAIN", "YOU spin", " a  2", "CAR REPAIRS PAY 20,000 dollars", "YOU NOW HAVE 80,000 dollars "},
     ann(3, 80000)},
    {"lands on 27: back to 14, which does not act",
     with(ann(25), [](Seat& s) { s.lifeInsured = 1; }),
     2,
     "",
     {kLifeOffer, "You Bought It The First Time", "TORNADO STRIKES GO BACK TO START", "YOU NOW HAVE 100,000 dollars "},
     with(ann(14), [](Seat& s) { s.lifeInsured = 1; })},
    {"lands on 131: back 15, and 116 does not act",
     ann(130),
     1,
     "",
     {"BRIDGE OUT AHEAD GO BACK 15 SPACES", "YOU NOW HAVE 100,000 dollars "},
     ann(116)},
    {"lands on 57: a spin for 10,000 times the number",
     ann(56),
     1,
     "draw 7\n",
     {"SPIN THE WHEEL COLLECT 10,000 TIMES THE NUMBER SPUN", "YOU spin", " a  7", "YOU NOW HAVE 170,000 dollars "},
     ann(57, 170000)},
    {"lands on 65 after a spin of 8",
     ann(57),
     8,
     "",
     {"PAY DAY  dollars", "IF YOU JUST SPUN an 8 COLLECT 800,000 dollars", "YOU NOW HAVE 900,000 dollars "},
     ann(65, 900000)},
    {"lands on 65 after a spin of 7",
     ann(58),
     7,
     "",
     {"PAY DAY  dollars", "IF YOU JUST SPUN an 8 COLLECT 800,000 dollars", "YOU NOW HAVE 100,000 dollars "},
     ann(65)},
    {"lands on 105 after a spin of 3",
     ann(102),
     3,
     "",
     {"IF YOU JUST SPUN a 3 COLLECT 300,000 dollars ", "YOU NOW HAVE 400,000 dollars "},
     ann(105, 400000)},
};

}  // namespace

// All the rows run in one test, so the trace is what names the row in a failure. A run that exits
// with an error ends the test there; a wrong line or seat is reported and the next row still runs.
TEST_F(VorraPlay, AMoveActsOnTheWayAndWhereItEnds)
{
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        // The first draw is made from the row's spin, the same number that spinText announces
        // below, so the two can't drift apart.
        const LoneTurn t = playLoneTurn(m.before, "draw " + std::to_string(m.spin) + "\n" + m.keys);
        ASSERT_EQ(t.run.exitCode, 0) << t.run.text();
        Lines expected = {"Ann player  1 at space  " + std::to_string(m.before.position), "YOU HAVE 100,000 dollars ",
                          "YOU spin", spinText(m.spin)};
        // The opening, the cash and the spin are the same in form for every row, so the rows list
        // only what comes after them.
        expected.insert(expected.end(), m.said.begin(), m.said.end());
        EXPECT_EQ(t.said, expected) << t.run.text();
        // An absent seat compares unequal to any seat, so a run that leaves none fails here too.
        EXPECT_EQ(t.after, m.after);
    }
}

TEST_F(VorraPlay, TheQuestionAskedAgainIsHeardOnceInTheReplay)
{
    // F1 at the offer drops the question from the turn's lines before it is
    // asked again; F1 at the turn's end then replays the turn.
    game::GameState g = gameOf({"Ann"});
    // The offer on 26 is one step away, and the 3 drawn below ends on the art treasure of 28,
    // which asks nothing.
    g.seat(1).position = 25;
    saveGame(g);
    // The two F1 keys do different things: the first comes at the offer and asks it again, the
    // second comes at the wait after the turn and starts the replay.
    SimResult r = runFor("key space\ndraw 3\nkey f1\nkey y\nkey f1\nkey esc\nkey s\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The inner slice drops everything before the first reminder, and with it the live turn, whose
    // opening is the same line. The outer one then cuts the replay out of the rest.
    const Lines replay = slice(slice(spoken(r), kReminder), "Ann player  1 at space  25", kReminder);
    // The offer stands once, and neither the spoken yes nor the typed answer is repeated. The cash
    // still shows the 100,000 paid for the insurance.
    const Lines expected = {
        "Ann player  1 at space  25",     "YOU HAVE 100,000 dollars ", "YOU spin", " a  3", kLifeOffer, kArt,
        "YOU NOW HAVE 1,200,000 dollars "};
    EXPECT_EQ(replay, expected) << r.text();
}

TEST_F(VorraPlay, TheComputerTakesEveryOfferWithASpokenYes)
{
    game::GameState g = gameOf({"Ann", "Hal"}, 2, 2);
    g.seat(2).position = 25;
    saveGame(g);
    // No key answers the offer. Escape and S at the wait save the game that is read back below.
    SimResult r = runFor("key space\ndraw 3\nkey esc\nkey s\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The member spoken() keeps the speak0 and speak1 marks that the free function spoken(r)
    // leaves out. They are needed here because the offer is spoken with speak1 and the lines
    // around it with speak0.
    const Lines turn = slice(r.spoken(), "speak0 Hal player  2 at space  25", "speak1 " + kReminder);
    const Lines expected = {"speak0 Hal player  2 at space  25",
                            "speak0 YOU HAVE 100,000 dollars ",
                            "speak0 YOU spin",
                            "speak0  a  3",
                            "speak1 " + kLifeOffer,
                            "speak0  yes ",
                            "speak0 " + kArt,
                            "speak0 YOU NOW HAVE 1,200,000 dollars "};
    EXPECT_EQ(turn, expected) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    // The spoken yes has to have its effect as well, not just be heard.
    EXPECT_EQ(saved->seat(2).lifeInsured, 1);
}

// The step is taken when exactly one other player stands on the space, and the test is made again
// on the space after it. The space that is left this way doesn't act; only the one where the token
// comes to rest does.
TEST_F(VorraPlay, OneOtherPlayerOnTheSpaceSendsTheTokenOneStepOn)
{
    // Ann moves; the others stand where the row puts them.
    struct Row {
        const char* what;
        int from;
        // Positions of seat 2, seat 3 and so on, in that order. The length also sets how many
        // players the game has.
        std::vector<int> others;
        // Has to begin with "draw " and the number, since the test reads the expected first spin
        // back out of this text.
        std::string draws;  // the first spin and any other
        Lines said;         // after the first spin, up to the reminder
        int endsOn;
        Money cash;
    };
    // With others on 22 and 23, Ann goes from 22 to 24 and pays only there: 100,000 less 300,000
    // is 200,000 owing, which one note brings to zero. With two others on 22 she stays and gets
    // her birthday money. The wedding space is an exception to the extra step: 31 acts although
    // one other player stands on it, and the honeymoon spin of 1 leads on to 32.
    const std::vector<Row> rows = {
        {"one other player: one more step",
         19,
         {22},
         "draw 3\n",
         {"PAY DAY  dollars", "DISCOVER YOUR RAIN E UM COLLECT 2,400,000 dollars", "YOU NOW HAVE 2,500,000 dollars "},
         23,
         2500000},
        {"two other players: no step",
         19,
         {22, 22},
         "draw 3\n",
         {"PAY DAY  dollars", "ITS YOUR BIRTHDAY COLLECT 10,000 dollars", "YOU NOW HAVE 110,000 dollars "},
         22,
         110000},
        {"a lone player on the next space too: on again",
         19,
         {22, 23},
         "draw 3\n",
         {"PAY DAY  dollars", "START A BUSINESS PAY 300,000 dollars", "YOU NOW HAVE  zero  dollars ", "WITH 1",
          "200,000 dollar PROMISSORY NOTE"},
         24,
         0},
        {"the space of a spin-again: its handler does not run",
         0,
         {1},
         "draw 1\n",
         {"CAPTURE ESCAPED LION COLLECT 40,000 dollars", "YOU NOW HAVE 140,000 dollars "},
         2,
         140000},
        {"the end of the second move of a spin-again",
         0,
         {3},
         "draw 1\ndraw 2\n",
         {"SLOW START SPIN AGAIN", "YOU spin", " a  2", "COLLECT 30,000 dollar SCHOLARSHIP",
          "YOU NOW HAVE 130,000 dollars "},
         4,
         130000},
        {"a spin of 8 bumped onto 65: the extra step is the move, and pays nothing",
         56,
         {64},
         "draw 8\n",
         {"PAY DAY  dollars", "IF YOU JUST SPUN an 8 COLLECT 800,000 dollars", "YOU NOW HAVE 100,000 dollars "},
         65,
         100000},
        {"passing 14 with one other player on 20 ends on 21",
         12,
         {20},
         "draw 5\n",
         {"UNIVERSITY DEGREE SALARY 160,000 dollars", "PAY DAY 160,000 dollars", "YOU NOW HAVE 260,000 dollars "},
         21,
         260000},
        {"a profession with one other player on 20 ends on 21",
         8,
         {20},
         "draw 1\n",
         {"DOCTOR SALARY 500,000 dollars", "PAY DAY 500,000 dollars", "YOU NOW HAVE 600,000 dollars "},
         21,
         600000},
        {"married with one other player there: the honeymoon spin, then the space it ends on",
         29,
         {31},
         "draw 2\ndraw 2\ndraw 1\n",
         {"GET MARRIED COLLECT PRESENTS", "YOU spin", " a  2", "YOU COLLECT  nothing ", "NOW TAKE A HONEYMOON",
          "YOU spin", " a  1", "BUSINESS TRIP PAY 30,000 dollars", "YOU NOW HAVE 70,000 dollars "},
         32,
         70000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The run for the row before ended by saving its game, so each row begins with data of its
        // own.
        freshData();
        std::vector<std::string> names = {"Ann"};
        // The names are Bo, Co and so on. They only have to differ from Ann, whose lines are the
        // ones compared.
        for (size_t i = 0; i < row.others.size(); ++i)
            names.push_back(std::string(1, static_cast<char>('B' + i)) + "o");
        game::GameState g = gameOf(names);
        g.seat(1).position = row.from;
        // Seats count from 1 and Ann has the first, so entry 0 belongs to seat 2.
        for (size_t i = 0; i < row.others.size(); ++i) g.seat(static_cast<int>(i) + 2).position = row.others[i];
        saveGame(g);
        // Escape comes at the wait after Ann's turn, so no other player moves before the game is
        // saved.
        SimResult r = runFor("key space\n" + row.draws + "key esc\nkey s\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const std::string opening = "Ann player  1 at space  " + std::to_string(row.from);
        // Skips the five characters of "draw " and stops at the first character that is no digit:
        // "draw 1\ndraw 2\n" gives 1.
        const int spin = std::stoi(row.draws.substr(5));
        Lines expected = {opening, "YOU HAVE 100,000 dollars ", "YOU spin", spinText(spin)};
        expected.insert(expected.end(), row.said.begin(), row.said.end());
        EXPECT_EQ(slice(spoken(r), opening, kReminder), expected) << r.text();
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(1).position, row.endsOn);
        EXPECT_EQ(saved->seat(1).cash, row.cash);
        // Only the mover is sent on; the player already on the space stays there.
        for (size_t i = 0; i < row.others.size(); ++i) {
            EXPECT_EQ(saved->seat(static_cast<int>(i) + 2).position, row.others[i]);
        }
    }
}

TEST_F(VorraPlay, ALostTurnAndARetiredSeatPassInSilence)
{
    // Ann (seat 1) has lost her next turn, Cy (seat 3) has retired. Bob
    // plays, then Ann, whose flag is gone; each seat's voice is set also
    // when its turn is passed over.
    game::GameState g = gameOf({"Ann", "Bob", "Cy"});
    // Cy's retirement is two settings that belong together: this count and the position 555 of her
    // seat.
    g.finishedCount = 1;
    g.seat(1).loseTurn = 1;
    g.seat(1).playerVoice = 1;
    // A rate unlike Bob's lets the events show whose settings were applied when Ann's turn was
    // passed over.
    g.seat(1).playerRate = 3;
    g.seat(2).playerVoice = 2;
    g.seat(3).position = 555;
    saveGame(g);
    // The draws go to the seats that really play: the 2 to Bob and the 7 to Ann. A seat passed
    // over takes neither a draw nor a key.
    SimResult r = runFor("key space\ndraw 2\nkey space\ndraw 7\nkey esc\nkey s\n", "--voices 3");
    ASSERT_EQ(r.exitCode, 0) << r.text();

    // The two spoken texts are in the filter only so that slice can find its ends; the voice
    // events between them are what is examined.
    const Lines before = slice(eventsWith(r, {"newvoice", "voice ", "rate ", "speak0  getting", "speak0 Bob player"}),
                               "speak0  getting saved game ", "speak0 Bob player  2 at space  0");
    const Lines turnStart = {"newvoice", "voice 1", "rate 3", "newvoice", "voice 2", "rate 0"};
    // Guards the subtraction below, which would otherwise reach before the start of a shorter
    // list.
    ASSERT_GE(before.size(), turnStart.size()) << r.text();
    // Only the tail is compared, so voice events from before the first turn don't matter. It has
    // to show Ann's settings, although she says nothing, and directly after them Bob's.
    EXPECT_EQ(Lines(before.end() - static_cast<long>(turnStart.size()), before.end()), turnStart) << r.text();

    // After Bob's turn: Cy passed over with her voice, then Ann plays.
    const Lines spokenTurns = slice(spoken(r), "Bob player  2 at space  0");
    const auto ann = std::find(spokenTurns.begin(), spokenTurns.end(), "Ann player  1 at space  0");
    ASSERT_NE(ann, spokenTurns.end()) << r.text();
    // The line before Ann's opening is the reminder of Bob's turn, so nothing was said for Cy in
    // between.
    EXPECT_EQ(*(ann - 1), kReminder) << r.text();
    // Both of the first two waits give the reminder, so two of them mean two turns played.
    EXPECT_EQ(countOf(spoken(r), kReminder), 2) << r.text();
    for (const std::string& line : spoken(r)) EXPECT_EQ(line.find("Cy player"), std::string::npos);

    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    // Saved at the wait, the game still has Ann as the current player; the turn passes on only
    // after a key that goes on.
    EXPECT_EQ(saved->currentPlayer, 1);
    // The flag costs one turn and is cleared as that turn is passed over; otherwise Ann would have
    // been skipped again after Bob.
    EXPECT_EQ(saved->seat(1).loseTurn, 0);
    EXPECT_EQ(saved->seat(1).position, 7);
    EXPECT_EQ(saved->seat(2).position, 2);
    // Passing over Cy must leave the position that marks her as retired.
    EXPECT_EQ(saved->seat(3).position, 555);
}

TEST_F(VorraPlay, AfterTheLastSeatComesSeatOne)
{
    // The last argument is the seat that moves first, here the last one, so the second turn
    // already has to wrap around.
    game::GameState g = gameOf({"Ann", "Bob", "Cy"}, 0, 3);
    saveGame(g);
    // Each spin of 2 goes from 0 to space 2, which asks nothing, so one Space is enough to end
    // each of the first two turns. That the three end up on the same space does not matter: only
    // the openings are compared.
    SimResult r = runFor("key space\ndraw 2\nkey space\ndraw 2\nkey space\ndraw 2\nkey esc\nkey s\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    Lines openings;
    for (const std::string& line : spoken(r)) {
        // The two spaces after "player" belong to the opening announcement and pick it out from
        // the other lines.
        if (line.find(" player  ") != std::string::npos) openings.push_back(line);
    }
    EXPECT_EQ(openings, (Lines{"Cy player  3 at space  0", "Ann player  1 at space  0", "Bob player  2 at space  0"}))
        << r.text();
}

TEST_F(VorraPlay, EveryStepHasItsPauseAndItsSound)
{
    // A spin of 6 from 57: six steps, each 0.2 s after the one before ended
    // (or after the pay day spoken on the way), the step sound at 10,000.
    const LoneTurn t = playLoneTurn(ann(57), "draw 6\n");
    ASSERT_EQ(t.run.exitCode, 0) << t.run.text();
    std::vector<double> starts;
    // Negative until a step has ended, so the first step, which has none before it, is not
    // measured.
    double lastEnd = -1;
    for (size_t i = 0; i < t.run.lines.size(); ++i) {
        const TraceLine& l = t.run.lines[i];
        // The whole event is matched, the 10000 included. A step played in another way would not
        // be counted and would show in the total below.
        if (l.event == "play vorrastep.wav once 10000 0") {
            starts.push_back(l.time);
            if (lastEnd >= 0) {
                EXPECT_NEAR(l.time - lastEnd, 0.2, 0.0015) << t.run.text();
            }
        }
        // The pause is measured from the end of the sound, not from its start, so the length of
        // the sound doesn't enter into it.
        if (l.event == "stop vorrastep.wav") lastEnd = l.time;
        // A spoken text moves the end of the step to its own end.
        if (l.event == "speak0 PAY DAY  dollars") lastEnd = l.time + 16 * 0.06;
    }
    // Without the count the test would pass even if no step sound were played at all, since the
    // loop would then have nothing to measure.
    EXPECT_EQ(starts.size(), 6u) << t.run.text();
    ASSERT_TRUE(t.after);
    EXPECT_EQ(t.after->position, 63);
    // The pay day on the way adds nothing without a salary, so the whole gain of 2,000,000 comes
    // from the space where the move ends.
    EXPECT_EQ(t.said.back(), "YOU NOW HAVE 2,100,000 dollars ");
}
