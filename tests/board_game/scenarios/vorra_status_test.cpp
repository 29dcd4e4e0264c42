// Where the players stand, asked at a turn's end (a digit for a seat, W for
// the standings), cut by the next key; the soft cue of a wait that says
// nothing; and the F3 list's last line that names these keys.
#include "board_game/StatusTexts.h"
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

const std::string kCue = "play vorrawait.wav once 22050 0";
const std::string kSettled = "YOU NOW HAVE 54,800,000 dollars ";

// The texts of the five seats below.
const std::string kAnn =
    "Ann player  1 has 54,800,000 dollars. on space  58 FIND FAMOUS PAINTING COLLECT 4,800,000 dollars. "
    "no salary. no children. car insurance. no stock.";
const std::string kBob =
    "Bob player  2 has  zero  dollars and 2 notes. on space  35 CAR ACCIDENT PAY 120,000 dollars IF NOT "
    "INSURED. salary 200,000 dollars. 2 children. life and fire insurance. owns stock.";
const std::string kCy = "Cy player  3 has 100,000 dollars. retired. salary 500,000 dollars. 1 child. car, life and "
                        "fire insurance. no stock.";
const std::string kDee = "Dee player  4 has 100,000 dollars and 1 note. on space  21 PAY DAY. salary 120,000 "
                         "dollars. no children. no insurance. no stock.";
const std::string kEve = "Eve player  5 has 100,000 dollars. at the start. no salary. no children. no insurance. "
                         "no stock.";
// Richest first; Cy, Dee and Eve, with the same money, in seat order.
const Lines kStandings = {"Ann has 54,800,000 dollars, on space  58", "Cy has 100,000 dollars, retired",
                          "Dee has 100,000 dollars, on space  21", "Eve has 100,000 dollars, at the start",
                          "Bob has  zero  dollars, on space  35"};

class WhereTheyStand : public VorraTurns {
protected:
    // Ann about to play from 57 (a spin of 1 finds a painting); Bob in debt
    // with notes, insurances, children and stock; Cy retired; Dee on a pay
    // day; Eve not yet started.
    static game::GameState table()
    {
        game::GameState g = gameOf({"Ann", "Bob", "Cy", "Dee", "Eve"});
        game::Seat& ann = g.seat(1);
        ann.position = 57;
        ann.cash = 50000000;
        ann.autoInsured = 1;
        game::Seat& bob = g.seat(2);
        bob.position = 35;
        bob.cash = 0;
        bob.noteCount = 2;
        bob.salary = 200000;
        bob.childCount = 2;
        bob.lifeInsured = 1;
        bob.fireInsured = 1;
        bob.ownsStock = 1;
        game::Seat& cy = g.seat(3);
        cy.position = game::kRetired;
        cy.salary = 500000;
        cy.childCount = 1;
        cy.autoInsured = cy.lifeInsured = cy.fireInsured = 1;
        game::Seat& dee = g.seat(4);
        dee.position = 21;
        dee.noteCount = 1;
        dee.salary = 120000;
        g.finishedCount = 1;
        return g;
    }
    // Ann alone on 57 with money enough for a long road of plain spaces.
    static game::GameState annOnTheRoad()
    {
        game::GameState g = gameOf({"Ann"});
        g.seat(1).position = 57;
        g.seat(1).cash = 50000000;
        return g;
    }
    // Ann's turn, then `keys` at its wait (which has the reminder: it is the
    // run's first), then Escape and S.
    SimResult atAnnsWait(const std::string& keys) { return playAndSave(table(), "draw 1\n" + keys); }
    // What was spoken from the reminder of Ann's wait to the escape menu.
    static Lines answers(const SimResult& r)
    {
        const Lines after = slice(r.spoken(), "speak1 " + kReminder, "speak1 " + kEscapePrompt);
        return after.empty() ? after : Lines(after.begin() + 1, after.end());
    }
};

}  // namespace

TEST_F(WhereTheyStand, ADigitSaysThatSeatsStatusAndWTheStandings)
{
    struct Row {
        const char* keys;
        Lines said;
    };
    const std::vector<Row> rows = {
        {"key 2\n", {kBob}},
        {"key 3\nkey 4\nkey 5\nkey 1\n", {kCy, kDee, kEve, kAnn}},
        {"key w\n", kStandings},
        // Beyond the five seats, and 0 for the tenth.
        {"key 6\nkey 9\nkey 0\n", {"there is no player  6", "there is no player  9", "there is no player  10"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        freshData();
        SimResult r = atAnnsWait(row.keys);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        Lines expected;
        for (const std::string& line : row.said) expected.push_back("speak1 " + line);
        EXPECT_EQ(answers(r), expected) << r.text();
        // Asked for, not played: the game's state is as the turn left it,
        // and the log has none of it.
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(2), table().seat(2));
        EXPECT_EQ(dataFile("vorralog.txt").find(row.said.front()), std::string::npos);
    }
}

TEST_F(WhereTheyStand, F1AfterAStatusReplaysTheTurnWithoutIt)
{
    SimResult r = atAnnsWait("key 2\nkey f1\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines turn = {opening("Ann", 1, 57),
                        "YOU HAVE 50,000,000 dollars ",
                        "YOU spin",
                        " a  1",
                        "FIND FAMOUS PAINTING COLLECT 4,800,000 dollars",
                        kSettled,
                        kReminder};
    Lines expected = {"speak1 " + kBob};
    for (const std::string& line : turn) expected.push_back("speak1 " + line);
    EXPECT_EQ(answers(r), expected) << r.text();
}

TEST_F(WhereTheyStand, AKeyCutsTheAnswerAndActsAsAtTheWait)
{
    // A second later, while Bob's status is still spoken: another digit (its
    // own status follows, and the cue once it has been said), a key of no use
    // (the wait goes on in silence), W (the standings, then the cue), or
    // Space (the next turn).
    struct Row {
        const char* cut;
        Lines after;  // the events from the cutting key on, up to the escape menu or the next turn
    };
    const std::vector<Row> rows = {
        {"key! 3\nkey space\n", {"key 51", "purge", "speak1 " + kCy, kCue, "key 32", "purge"}},
        {"key! q\nkey space\n", {"key 81", "purge", "key 32", "purge"}},
        {"key! w\nkey space\n", Lines{"key 87", "purge"} +
                                    [] {
                                        Lines l;
                                        for (const std::string& s : kStandings) l.push_back("speak1 " + s);
                                        return l;
                                    }() +
                                    Lines{kCue, "key 32", "purge"}},
        {"key! space\n", {"key 32", "purge", "speak0 " + opening("Bob", 2, 35)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cut);
        freshData();
        SimResult r = atAnnsWait(std::string("key 2\nwait 1\n") + row.cut + "draw 1\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const Lines events = eventsWith(r, {"key ", "purge", "speak", "play vorrawait"});
        const Lines from = slice(events, "speak1 " + kBob);
        ASSERT_GE(from.size(), row.after.size() + 1) << r.text();
        EXPECT_EQ(Lines(from.begin() + 1, from.begin() + 1 + static_cast<long>(row.after.size())), row.after)
            << r.text();
        // The cut comes a second after Bob's status began, long before its end.
        const auto bob = std::find_if(r.lines.begin(), r.lines.end(),
                                      [](const TraceLine& l) { return l.event == "speak1 " + kBob; });
        ASSERT_NE(bob, r.lines.end()) << r.text();
        const auto cut =
            std::find_if(bob, r.lines.end(), [&](const TraceLine& l) { return l.event == row.after.front(); });
        ASSERT_NE(cut, r.lines.end()) << r.text();
        EXPECT_NEAR(cut->time - bob->time, 1.0, 0.001) << r.text();
        // The reminder was spoken: the only cue is the one after an answer
        // heard out, none after the one cut short.
        EXPECT_EQ(countOf(r.events(), kCue), countOf(row.after, kCue)) << r.text();
    }
}

TEST_F(WhereTheyStand, StatusKeysLeaveTheReminderScheduleAsItIs)
{
    // Ann alone on 57, every wait with a status asked and the standings; the
    // reminders come on the 1st, 2nd, 5th and 7th wait as without them, and
    // every other wait has the cue instead after the summary. Each answer
    // heard out is followed by the cue: the wait goes on.
    const std::vector<int> road = {1, 3, 2, 4, 1, 6, 5};
    const game::GameState g = annOnTheRoad();
    std::string script;
    for (int n : road) script += "draw " + std::to_string(n) + "\nkey 1\nkey w\nkey space\n";
    SimResult r = play(g, script + "draw 1\nkey esc\nkey s\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    std::string heard;
    const Lines events = eventsWith(r, {"speak", "play vorrawait", "key "});
    bool inWait = false;
    for (const std::string& e : events) {
        if (e.rfind("speak0 YOU NOW HAVE ", 0) == 0) inWait = true;
        if (!inWait) continue;
        if (e == "speak1 " + kReminder) heard += "R";
        if (e == kCue) heard += "c";
        if (e.rfind("speak1 Ann player  1 has ", 0) == 0) heard += "1";
        if (e.rfind("speak1 Ann has ", 0) == 0) heard += "w";
        if (e == "key 32") {
            heard += " ";
            inWait = false;
        }
    }
    EXPECT_EQ(heard, "R1cwc R1cwc c1cwc c1cwc R1cwc c1cwc R1cwc c") << r.text();
}

// ----------------------------------------------------------------------------
// The cue.

TEST_F(WhereTheyStand, TheCuePlaysAtASilentWaitOnceTheSummaryIsSaid)
{
    // The run's third wait has no reminder: the cue plays right after the
    // summary, and the Space that ends the wait comes after it as before.
    const game::GameState g = annOnTheRoad();
    SimResult r = play(g, "draw 1\nkey space\ndraw 3\nkey space\ndraw 2\nkey space\ndraw 4\nkey esc\nkey s\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const std::string third = "speak0 YOU NOW HAVE 59,600,000 dollars ";
    EXPECT_EQ(slice(eventsWith(r, {"speak", "play", "stop", "key "}), third, "speak0 " + opening("Ann", 1, 63)),
              (Lines{third, kCue, "key 32"}))
        << r.text();
    // The first two waits speak the reminder and play no cue.
    EXPECT_EQ(countOf(r.events(), kCue), 2) << r.text();
}

TEST_F(WhereTheyStand, TheCueIsHeardWhateverTheSoundVolume)
{
    // The sound volume turns the cue down with the other sounds, but never
    // more than 10 dB: at the lowest volume the steps are 50 dB down, and a
    // cue as far down would go unheard after the loudest speech.
    struct Row {
        int soundVolume;
        int cueVolume;
    };
    for (const Row& row : {Row{0, 0}, Row{-600, -600}, Row{-1000, -1000}, Row{-1100, -1000}, Row{-5000, -1000}}) {
        SCOPED_TRACE(row.soundVolume);
        freshData();
        std::string settings = " 0\r\n 0\r\n " + std::to_string(row.soundVolume) + "\r\n";
        for (int seat = 1; seat <= 10; ++seat) settings += " 100\r\n";
        dir.write("docs/corvanworks/vorra.cfg", settings);
        const SimResult r =
            play(annOnTheRoad(), "draw 1\nkey space\ndraw 3\nkey space\ndraw 2\nkey space\ndraw 4\nkey esc\nkey s\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_TRUE(r.has("play vorrastep.wav once 10000 " + std::to_string(row.soundVolume))) << r.text();
        EXPECT_EQ(countOf(r.events(), "play vorrawait.wav once 22050 " + std::to_string(row.cueVolume)), 2) << r.text();
    }
}

TEST_F(WhereTheyStand, AWaitWithoutTheCueFileIsSilentAsBefore)
{
    // The game needs no cue: a missing or damaged file leaves the wait quiet.
    for (const char* damage : {"missing", "damaged"}) {
        SCOPED_TRACE(damage);
        freshData();
        fs::remove(dir.path() / "vorrawait.wav");
        if (std::string(damage) == "damaged") dir.write("vorrawait.wav", "RIFF not a sound");
        const game::GameState g = annOnTheRoad();
        SimResult r = play(g, "draw 1\nkey space\ndraw 3\nkey space\ndraw 2\nkey space\ndraw 4\nkey esc\nkey s\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_FALSE(r.has("play vorrawait.wav")) << r.text();
        EXPECT_TRUE(r.has("speak0 " + opening("Ann", 1, 63))) << r.text();
    }
}

TEST_F(WhereTheyStand, TheEndOfTheGamesWaitsHaveTheCueAfterTheirWords)
{
    // Everyone retired: straight to the end. The cue follows the winner's
    // name, the records, and each F1 repeat.
    game::GameState g = gameOf({"Ann", "Bob"});
    for (int seat = 1; seat <= 2; ++seat) {
        g.seat(seat).position = game::kRetired;
        g.seat(seat).cash = 1000000 * seat;
    }
    g.finishedCount = 2;
    g.firstFinishPaid = 1;
    SimResult r = play(g, "key f1\nkey space\nkey space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const std::string records = "speak1 Bob Had the best game on 01-01-2027 With a score of 2,000,000 dollars";
    Lines events;
    for (const std::string& e : r.events()) {
        if (e == "speak1 Bob" || e == records || e == kCue || e.rfind("key ", 0) == 0) events.push_back(e);
    }
    EXPECT_EQ(events,
              (Lines{"key 32", "speak1 Bob", kCue, "key 112", "speak1 Bob", kCue, "key 32", records, kCue, "key 32"}))
        << r.text();
    // The first cue once the heading and the name are said: 16 characters
    // at 0.06 s each.
    EXPECT_NEAR(r.timeOf(kCue) - r.timeOf("speak1 THE WINNER IS"), 16 * 0.06, 0.001) << r.text();
}

// ----------------------------------------------------------------------------
// Also during a turn and at its questions.

namespace {

const std::string kPayOff = "Pay off PROMISSORY note?";
const std::string kLifeOffer = "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars";
const std::string kFirstNumber = "press your first number, 0 for 10";

}  // namespace

TEST_F(WhereTheyStand, AtAQuestionTheAnswerThenTheQuestionAgain)
{
    // Ann (a note and 300,000 on 25) is asked to pay it off; a spin of 1
    // then offers life insurance. A digit or W there is no answer: what it
    // asks is said, then the question again, without the hint; the answer
    // after it counts.
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 25;
    g.seat(1).noteCount = 1;
    g.seat(1).cash = 300000;
    g.seat(2).position = 30;
    const std::string bob = game::seatStatus(g, 2);
    struct Row {
        const char* keys;
        Lines said;  // from the pay-off question to the money at the move's end
    };
    const std::vector<Row> rows = {
        {"key 2\nkey n\n"
         "draw 1\nkey w\nkey n\n",
         {kPayOff, " yes ", bob, kPayOff, " yes ", "n", "YOU spin", " a  1", kLifeOffer, " yes ",
          "Ann has 300,000 dollars, on space  26", "Bob has 100,000 dollars, on space  30", kLifeOffer, " yes ", "n"}},
        {"key 9\nkey x\nkey n\n"
         "draw 1\nkey n\n",
         {kPayOff, " yes ", "there is no player  9", kPayOff, " yes ", "x", kPayOff, kYesNoHint, " yes ", "n",
          "YOU spin", " a  1", kLifeOffer, " yes ", "n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        freshData();
        const SimResult r = playAndSave(g, row.keys);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_EQ(slice(spoken(r), kPayOff, "YOU NOW HAVE 300,000 dollars "), row.said) << r.text();
        // Asked for, not played: not in the turn's replay nor the log.
        EXPECT_EQ(dataFile("vorralog.txt").find(row.said[2]), std::string::npos) << r.text();
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(1).noteCount, 1) << r.text();
        EXPECT_EQ(saved->seat(1).lifeInsured, 0) << r.text();
    }
}

TEST_F(WhereTheyStand, WhereADigitIsTheAnswerItStaysTheAnswer)
{
    // The lucky numbers: 2 is a number; so is 0. At "Would you like to
    // change your mind?" every key but n, y and Enter keeps the Part's
    // meaning: it declines.
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 44;
    const SimResult lucky = playAndSave(g, "draw 1\nkey y\nkey 2\nkey 0\ndraw 5\n");
    ASSERT_EQ(lucky.exitCode, 0) << lucky.text();
    EXPECT_EQ(slice(spoken(lucky), kFirstNumber, "YOU spin"),
              (Lines{kFirstNumber, "2", "press your second number 0 for 10", "0", " "}))
        << lucky.text();

    freshData();
    game::GameState r154 = gameOf({"Ann", "Bob"});
    r154.seat(1).position = 153;
    r154.seat(1).cash = 500000;
    const SimResult mind = playAndSave(r154, "draw 1\nkey y\nkey 2\ndraw 1\n");
    ASSERT_EQ(mind.exitCode, 0) << mind.text();
    EXPECT_EQ(slice(spoken(mind), "Would you like to change your mind?", "YOU spin"),
              (Lines{"Would you like to change your mind?", " yes ", "2"}))
        << mind.text();
}

TEST_F(WhereTheyStand, DuringATurnTheAnswerFollowsTheLine)
{
    // A digit while the opening line is spoken: the status once the line
    // has been said, then the turn goes on; W likewise, in the turn's voice.
    // Space while the answer is spoken cuts it, as it cuts a turn's line.
    game::GameState g = gameOf({"Ann", "Bob"});
    g.seat(1).position = 57;
    g.seat(2).position = 30;
    const std::string opening = scenario::opening("Ann", 1, 57);
    const SimResult learn = playAndSave(g, "draw 1\n");
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const std::string bob = game::seatStatus(g, 2);
    const std::vector<std::string> standings = game::standingsLines(g);

    struct Row {
        std::string keys;
        Lines after;  // the events from the opening on, up to the money
    };
    const std::vector<Row> rows = {
        {typedInto(learn, "speak0 " + opening, "2"), {"speak0 " + opening, "key 50", "speak0 " + bob}},
        {typedInto(learn, "speak0 " + opening, "w"),
         {"speak0 " + opening, "key 87", "speak0 " + standings[0], "speak0 " + standings[1]}},
        {typedInto(learn, "speak0 " + opening, "2") + "wait 2.5\nkey! space\n",
         {"speak0 " + opening, "key 50", "speak0 " + bob, "key 32", "purge"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        freshData();
        const SimResult r = playAndSave(g, row.keys + "draw 1\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const Lines expected = row.after + Lines{"speak0 YOU HAVE 100,000 dollars "};
        EXPECT_EQ(slice(eventsWith(r, {"key ", "purge", "speak"}), "speak0 " + opening, "speak0 YOU spin"), expected)
            << r.text();
        // The turn is the same turn: its replay and log have none of it.
        EXPECT_EQ(dataFile("vorralog.txt").find(row.after[2].substr(7)), std::string::npos) << r.text();
        EXPECT_TRUE(r.has("speak0 FIND FAMOUS PAINTING COLLECT 4,800,000 dollars")) << r.text();
    }
}

TEST_F(WhereTheyStand, DuringTheComputersTurnToo)
{
    // HAL's turn: Ann asks where she stands while its opening is spoken, and
    // while it hears its pay-off question out before it answers.
    game::GameState g = gameOf({"Ann", "HAL"}, 2, 2);
    g.seat(2).position = 57;
    g.seat(2).noteCount = 1;
    g.seat(2).cash = 300000;
    const std::string opening = scenario::opening("HAL", 2, 57);
    const SimResult learn = play(g, "draw 1\nkey esc\nkey s\n");
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const std::string ann = game::seatStatus(g, 1);
    for (const std::string& event : {"speak0 " + opening, "speak1 " + kPayOff}) {
        SCOPED_TRACE(event);
        freshData();
        const SimResult r = play(g, typedInto(learn, event, "1") + "draw 1\nkey esc\nkey s\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        // Typed while the computer speaks (and held while it hears its
        // question out), the key is answered before the computer goes on.
        const Lines events = slice(eventsWith(r, {"key ", "speak"}), event);
        const auto key = std::find(events.begin(), events.end(), "key 49");
        const auto said = std::find(events.begin(), events.end(), "speak0 " + ann);
        ASSERT_NE(said, events.end()) << r.text();
        EXPECT_LT(key, said) << r.text();
        EXPECT_LE(said - key, 2) << r.text();
        EXPECT_EQ(countOf(events, "speak0 " + ann), 1) << r.text();
        // The computer's turn goes on to its end as it would.
        EXPECT_TRUE(r.has("speak0 HAL you paid off  1 promissory note")) << r.text();
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(2).noteCount, 0) << r.text();
    }
}

TEST_F(WhereTheyStand, DuringTheReckoningTheStateOfEachLine)
{
    // A key typed while a line is spoken is answered as the next begins,
    // with the state as it then stands: the notes are paid for before they
    // are counted and given up only once the count is said.
    game::GameState g = gameOf({"Ann", "Hal"}, 2, 2);
    g.seat(2).position = 153;
    g.seat(2).noteCount = 4;
    const auto halWith = [&](game::Money cash, int notes) {
        game::GameState then = g;
        then.seat(2).position = game::kDayOfReckoningSpace;
        then.seat(2).cash = cash;
        then.seat(2).noteCount = notes;
        return game::seatStatus(then, 2);
    };
    const std::string collect = "Hal YOU COLLECT 480,000 dollars FOR EACH CHILD. YOU HAVE.  0";
    const std::string pay = "Hal YOU PAY 250,000 dollars FOR EACH NOTE - YOU HAVE -";
    const std::string count = " 4";
    const struct {
        std::string typedIn;
        std::string next;
        std::string status;
    } rows[] = {
        {collect, pay, halWith(-900000, 4)},
        {pay, count, halWith(-900000, 4)},
    };
    // The computer declines the gamble and spins again, onto a stock space.
    const std::string script = "draw 1\ndraw 1\n";
    const SimResult learn = playAndSave(g, script);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typedIn);
        freshData();
        const SimResult r = playAndSave(g, typedInto(learn, "speak0 " + row.typedIn, "2") + script);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const Lines expected = {"speak0 " + row.typedIn, "speak0 " + row.status, "speak0 " + row.next};
        const Lines events = slice(eventsWith(r, {"speak"}), "speak0 " + row.typedIn);
        ASSERT_GE(events.size(), 3U) << r.text();
        EXPECT_EQ(Lines(events.begin(), events.begin() + 3), expected) << r.text();
    }
}

// ----------------------------------------------------------------------------
// F3.

TEST_F(WhereTheyStand, F3EndsItsListWithTheNewKeys)
{
    SimResult r = atAnnsWait("key f3\nkey space\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines after = answers(r);
    ASSERT_GE(after.size(), 2u) << r.text();
    EXPECT_EQ(after[0],
              "speak1 Special Key Instructions. F1. repeat turn. F2. reed game instructions. F3. reed special key "
              "instructions. F11. adjust volume of speech and sounds. F12. change voice. Control Key. adjust rate "
              "of speech. Escape Key. exit or save game.");
    EXPECT_EQ(after[1],
              "speak1 At the end of a turn: 1 to 9, and 0 for player 10. where that player stands. W. the "
              "standings. While the game speaks: Space, Enter or Tab. cut the line short. The numbers and W also "
              "while a turn is told, and at a yes or no question, but not where a number is asked for. While the "
              "wheel spins or the token steps: Space, Enter or Tab. stop it. While the game speaks: End. skip to "
              "the next question.");
    // Then the turn again, as after every F3 at the wait.
    EXPECT_EQ(after[2], "speak1 " + opening("Ann", 1, 57)) << r.text();
}
