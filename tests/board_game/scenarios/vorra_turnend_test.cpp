// The wait at the end of every turn: the reminder and its schedule, the
// replay, the keys that go on and those that do not, keys typed ahead, the
// escape menu's resume, the settings keys, and the refused close.
#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

// A lone player's road from space 57 on which no space asks anything: each
// spin ends on a plain space.
const std::vector<int> kRoad = {1, 3, 2, 4, 1, 6, 5, 4, 5, 2, 5, 3, 4, 2};

std::string opening(int position)
{
    return "Ann player  1 at space  " + std::to_string(position);
}

// Spoken lines cut into turns at each opening announcement.
std::vector<Lines> turnsOf(const Lines& spoken)
{
    std::vector<Lines> turns;
    for (const std::string& line : spoken) {
        if (line.rfind("Ann player  1 at space  ", 0) == 0) turns.emplace_back();
        if (!turns.empty()) turns.back().push_back(line);
    }
    return turns;
}

}  // namespace

class VorraTurnEnd : public VorraPlay {
protected:
    // Ann alone on 57 with money enough for the whole road.
    void SetUp() override
    {
        VorraPlay::SetUp();
        startOnTheRoad();
    }
    void startOnTheRoad()
    {
        freshData();
        game::GameState g = gameOf({"Ann"});
        g.seat(1).position = 57;
        g.seat(1).cash = 50000000;
        saveGame(g);
    }
    // The road's first `turns` turns, each ended by the key of `enders` (the
    // last one given for all after it), then Escape and S.
    static std::string road(int turns, const std::vector<std::string>& enders = {"key space"})
    {
        std::string s = "key space\n";
        for (int i = 0; i < turns; ++i) {
            s += "draw " + std::to_string(kRoad[static_cast<size_t>(i)]) + "\n";
            s += enders[std::min(static_cast<size_t>(i), enders.size() - 1)] + "\n";
        }
        return s + "draw 1\nkey esc\nkey s\n";
    }
    // The script's key line that ends turn `turn` (from 1) replaced by a Down
    // arrow typed while the turn's last space is announced, so that it is
    // waiting when the turn-end wait begins (a Space there would cut the
    // line instead). A first run finds the moment.
    std::string typedAhead(int turns, int turn)
    {
        SimResult learn = runFor(road(turns));
        startOnTheRoad();
        int seen = 0;
        double previousKey = 0;
        double due = -1;
        for (const TraceLine& l : learn.lines) {
            if (l.event.rfind("key ", 0) == 0) previousKey = l.time;
            if (l.event.rfind("speak0 YOU NOW HAVE ", 0) == 0 && ++seen == turn) {
                due = l.time - 0.1;
                break;
            }
        }
        EXPECT_GT(due, previousKey) << learn.text();
        std::vector<std::string> enders(static_cast<size_t>(turns), "key space");
        char wait[64];
        std::snprintf(wait, sizeof wait, "wait %.3f\nkey! down", due - previousKey);
        enders[static_cast<size_t>(turn - 1)] = wait;
        return road(turns, enders);
    }
};

TEST_F(VorraTurnEnd, TheReminderComesOnTheFirstSecondFifthSeventhTenthAndEleventhWait)
{
    // "R" where the turn's wait speaks the reminder. A wait that begins with
    // a key typed ahead is not counted.
    struct Row {
        const char* what;
        int turns;
        int typedAheadTurn;  // 0: none
        std::string reminders;
    };
    const std::vector<Row> rows = {
        {"every wait begins without a key", 14, 0, "RR..R.R..RR...."},
        {"the third wait begins with a key", 14, 3, "RR...R.R..RR..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        startOnTheRoad();
        const std::string script = row.typedAheadTurn ? typedAhead(row.turns, row.typedAheadTurn) : road(row.turns);
        SimResult r = runFor(script);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        std::string heard;
        for (const Lines& turn : turnsOf(spoken(r))) heard += countOf(turn, kReminder) == 1 ? "R" : ".";
        EXPECT_EQ(heard, row.reminders) << r.text();
    }
}

TEST_F(VorraTurnEnd, AKeyTypedAheadEndsTheWaitAtOnce)
{
    SimResult r = runFor(typedAhead(2, 1));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The key comes while the landing is spoken and waits; no reminder,
    // speech silenced, the next turn.
    const Lines events =
        slice(r.events(), "speak0 FIND FAMOUS PAINTING COLLECT 4,800,000 dollars", "speak0 " + opening(58));
    const Lines expected = {"speak0 FIND FAMOUS PAINTING COLLECT 4,800,000 dollars",
                            "key 40",
                            "speak0 YOU NOW HAVE 54,800,000 dollars ",
                            "purge",
                            "newvoice",
                            "voice 0",
                            "rate 0",
                            "volume 95"};
    EXPECT_EQ(events, expected) << r.text();
    // The second wait is the first counted one: it has the reminder.
    const std::vector<Lines> turns = turnsOf(spoken(r));
    ASSERT_EQ(turns.size(), 3u) << r.text();
    EXPECT_EQ(countOf(turns[0], kReminder), 0) << r.text();
    EXPECT_EQ(countOf(turns[1], kReminder), 1) << r.text();
}

TEST_F(VorraTurnEnd, TwoKeysAtOnceCountInTheOrderTyped)
{
    // During the replay that F1 asks for, two keys come at one pump. A key
    // that goes on, then another: the game goes on at once, and the other
    // key is forgotten when the next turn begins. A key that does not go
    // on, then Space: the wait takes the Space next.
    struct Case {
        const char* keys;
        Lines delivered;  // from F1 to the next turn
    };
    for (const Case& c : {Case{"key! space\nkey! a", {"key 112", "key 32", "key 65"}},
                          Case{"key! a\nkey! space", {"key 112", "key 65", "key 32"}}}) {
        SCOPED_TRACE(c.keys);
        startOnTheRoad();
        SimResult r = runFor(road(2, {std::string("key f1\nwait 1\n") + c.keys, "key space"}));
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_EQ(slice(eventsWith(r, {"key ", "speak0 " + opening(58)}), "key 112", "speak0 " + opening(58)),
                  c.delivered)
            << r.text();
        // The second turn's wait is the second counted one: its reminder.
        const Lines second = slice(spoken(r), opening(58), opening(61));
        ASSERT_FALSE(second.empty()) << r.text();
        EXPECT_EQ(countOf(second, kReminder), 1) << r.text();
    }
}

TEST_F(VorraTurnEnd, F1ReplaysTheTurnWithoutTheRemindersThenRemindsAgain)
{
    // The third wait has no reminder of its own; F1 there replays the turn,
    // then the reminder follows, and again for a second F1.
    SimResult r = runFor(road(3, {"key space", "key space", "key f1\nkey f1\nkey space"}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines turn = {opening(61),
                        "YOU HAVE 57,600,000 dollars ",
                        "YOU spin",
                        " a  2",
                        "PAY DAY  dollars",
                        "BUSINESS IS BOOMING COLLECT 2,000,000 dollars",
                        "YOU NOW HAVE 59,600,000 dollars "};
    Lines replay;
    for (const std::string& line : turn) replay.push_back("speak1 " + line);
    replay.push_back("speak1 " + kReminder);
    Lines expected = {"key 112", "purge"};
    expected.insert(expected.end(), replay.begin(), replay.end());
    expected.push_back("key 112");
    expected.push_back("purge");
    expected.insert(expected.end(), replay.begin(), replay.end());
    expected.push_back("key 32");
    expected.push_back("purge");
    const Lines after =
        slice(eventsWith(r, {"key ", "purge", "speak"}), "speak0 " + turn.back(), "speak0 " + opening(63));
    EXPECT_EQ(slice(after, "key 112"), expected) << r.text();
}

TEST_F(VorraTurnEnd, AKeyDuringTheReplayStopsIt)
{
    SimResult r = runFor(road(1, {"key f1\nwait 2\nkey! space"}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The replay is queued; two seconds later the Space silences it, long
    // before its end, and the next turn begins.
    const auto f1 =
        std::find_if(r.lines.begin(), r.lines.end(), [](const TraceLine& l) { return l.event == "key 112"; });
    ASSERT_NE(f1, r.lines.end()) << r.text();
    const auto space = std::find_if(f1, r.lines.end(), [](const TraceLine& l) { return l.event == "key 32"; });
    ASSERT_NE(space, r.lines.end()) << r.text();
    EXPECT_EQ((space + 1)->event, "purge");
    EXPECT_NEAR(space->time - f1->time, 2.0, 0.001) << r.text();
    EXPECT_NEAR(r.timeOf("speak0 " + opening(58)) - f1->time, 2.0, 0.001) << r.text();
    // What was cut off: the six lines of the turn and the reminder.
    EXPECT_EQ(std::count_if(f1, space, [](const TraceLine& l) { return l.event.rfind("speak1 ", 0) == 0; }), 7)
        << r.text();
}

TEST_F(VorraTurnEnd, OnlyTabEnterSpaceAndTheArrowsGoOn)
{
    // Before each key that goes on, keys that do not: they leave the wait
    // going without a word. (A digit or W asks where the players stand.)
    const std::vector<std::string> goOn = {"tab", "enter", "space", "left", "up", "right", "down"};
    std::vector<std::string> enders;
    for (const std::string& key : goOn) enders.push_back("key a\nkey kp5\nkey f5\nkey q\nkey alt\nkey " + key);
    SimResult r = runFor(road(7, enders));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const std::vector<Lines> turns = turnsOf(spoken(r));
    ASSERT_EQ(turns.size(), goOn.size() + 1) << r.text();
    for (size_t i = 0; i < goOn.size(); ++i) {
        SCOPED_TRACE(goOn[i]);
        // Nothing after the settlement but the reminder, when it is due.
        const auto settled = std::find_if(turns[i].begin(), turns[i].end(),
                                          [](const std::string& l) { return l.rfind("YOU NOW HAVE ", 0) == 0; });
        ASSERT_NE(settled, turns[i].end());
        const Lines rest(settled + 1, turns[i].end());
        EXPECT_TRUE(rest.empty() || rest == Lines{kReminder}) << r.text();
    }
}

TEST_F(VorraTurnEnd, EscapeThenROrOtherKeysWaitsSilentlyForAKeyThatGoesOn)
{
    // Escape, a key that is no choice (the menu again), R; then keys that do
    // not go on, and Space.
    SimResult r = runFor(road(1, {"key esc\nkey x\nkey r\nkey r\nkey a\nkey f5\nkey space"}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines after =
        slice(eventsWith(r, {"key ", "purge", "speak"}), "speak1 " + kReminder, "speak0 " + opening(58));
    const Lines expected = {
        "speak1 " + kReminder,
        "key 27",
        "purge",
        "speak1 " + kEscapePrompt,
        "key 88",
        "purge",
        "speak1 " + kEscapePrompt,
        "key 82",
        "purge",
        "key 82",
        "purge",
        "key 65",
        "purge",
        "key 116",
        "purge",
        "key 32",
        "purge",
    };
    EXPECT_EQ(after, expected) << r.text();
}

TEST_F(VorraTurnEnd, F11DuringTheTurnsQuestionsDoesNothingAndAtTheWaitSetsVolumes)
{
    // F11 at the offer is an answer that is neither yes nor no (its
    // character is "z"): the question comes again. At the wait it opens the
    // volume settings, and the turn is replayed after them.
    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 25;
    saveGame(g);
    SimResult r = runFor("key space\ndraw 3\nkey f11\nkey y\nkey f11\nkey up\nkey enter\nkey enter\nkey space\n"
                         "draw 1\nkey esc\nkey s\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const std::string offer = "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars";
    EXPECT_EQ(slice(spoken(r), offer, "FIND ART TREASURE COLLECT 1,200,000 dollars"),
              (Lines{offer, " yes ", "z", offer, kYesNoHint, " yes ", "y"}))
        << r.text();
    const Lines atWait = slice(r.spoken(), "speak1 " + kReminder);
    const auto volumes = std::find_if(atWait.begin(), atWait.end(), [](const std::string& l) {
        return l.rfind("speak1  Press the up arrow key to raise the volume of Ann player number", 0) == 0;
    });
    ASSERT_NE(volumes, atWait.end()) << r.text();
    EXPECT_EQ(volumes, atWait.begin() + 1) << r.text();
    EXPECT_NE(std::find(volumes, atWait.end(), "speak1 Ann player  1 at space  25"), atWait.end()) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(1).lifeInsured, 1);
}

TEST_F(VorraTurnEnd, TheCloseIsRefusedWithTheJokeAndTheEscapeMenu)
{
    SimResult r = runFor(road(1, {"close\nkey r\nkey space"}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines after = slice(r.events(), "close", "speak0 " + opening(58));
    const Lines expected = {
        "close",
        "eject",
        "play vorrag.wav once 22051 0",
        "eject",
        "stop vorrag.wav",
        "purge",
        "speak1 " + kEscapePrompt,
        "key 82",
        "purge",
        "key 32",
        "purge",
        "newvoice",
        "voice 0",
        "rate 0",
        "volume 95",
    };
    EXPECT_EQ(after, expected) << r.text();
    // The sad trombone plays to its end before the menu.
    EXPECT_GT(r.timeOf("stop vorrag.wav") - r.timeOf("close"), 1.0);
}

TEST_F(VorraTurnEnd, F2AtTheWaitReadsTheInstructionsThenReplaysTheTurn)
{
    SimResult r = runFor(road(1, {"key f2\nkey space"}));
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const Lines after = slice(r.spoken(), "speak1 " + kReminder, "speak0 " + opening(58));
    ASSERT_EQ(after.size(), 9u) << r.text();
    EXPECT_EQ(after[1].rfind("speak1 Vorra game instructions.", 0), 0u) << r.text();
    const Lines replay(after.begin() + 2, after.end());
    EXPECT_EQ(replay, (Lines{"speak1 " + opening(57), "speak1 YOU HAVE 50,000,000 dollars ", "speak1 YOU spin",
                             "speak1  a  1", "speak1 FIND FAMOUS PAINTING COLLECT 4,800,000 dollars",
                             "speak1 YOU NOW HAVE 54,800,000 dollars ", "speak1 " + kReminder}))
        << r.text();
}
