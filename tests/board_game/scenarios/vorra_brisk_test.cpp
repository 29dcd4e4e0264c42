// Playing briskly: Space, Enter or Tab while the wheel or the steps sound
// ends them at once (the spaces on the way still act and speak); the
// computer's questions and answers are cut like any line of a turn, in its
// setup too; End skips every line, sound and pause up to the player's next
// question or the turn's end. F1 at the turn's end replays every line.
#include <cstdio>
#include <set>
#include <string>

#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;
using game::Money;

namespace {

// The index of the `nth` trace line (1 = the first) whose event is `event`.
size_t indexOf(const SimResult& r, const std::string& event, int nth = 1)
{
    for (size_t i = 0; i < r.lines.size(); ++i) {
        if (r.lines[i].event == event && --nth == 0) return i;
    }
    return r.lines.size();
}

// "wait S" and "key! KEY": the key halfway through the `nth` event `event`
// of `learn` (up to the next event at a later time), timed from the last key
// delivered before it.
std::string keyHalfway(const SimResult& learn, const std::string& event, const std::string& key, int nth = 1)
{
    const size_t at = indexOf(learn, event, nth);
    if (at == learn.lines.size()) {
        ADD_FAILURE() << "no " << event << "\n" << learn.text();
        return "";
    }
    double previousKey = -1;
    for (size_t i = 0; i < at; ++i) {
        if (learn.lines[i].event.rfind("key ", 0) == 0) previousKey = learn.lines[i].time;
    }
    const double start = learn.lines[at].time;
    double end = start;
    for (size_t i = at + 1; i < learn.lines.size() && end == start; ++i) end = learn.lines[i].time;
    EXPECT_GT(end, start + 0.05) << event << "\n" << learn.text();
    EXPECT_GE(previousKey, 0) << learn.text();
    char text[96];
    std::snprintf(text, sizeof text, "wait %.3f\nkey! %s\n", (start + end) / 2 - previousKey, key.c_str());
    return text;
}

// The time of the first key `code` delivered after the first event `after`,
// or -1.
double keyTime(const SimResult& r, int code, const std::string& after)
{
    for (size_t i = indexOf(r, after); i < r.lines.size(); ++i) {
        if (r.lines[i].event == "key " + std::to_string(code)) return r.lines[i].time;
    }
    return -1;
}

int countEvent(const SimResult& r, const std::string& prefix)
{
    int n = 0;
    for (const TraceLine& l : r.lines) n += l.event.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Ann on 3 with a spin of 4: the steps pass 4 (a scholarship) and 5 (the
// tuition), both road events that speak, and stop on 7.
game::GameState annOn3()
{
    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 3;
    return g;
}
const Lines kAnnOn3Turn = {opening("Ann", 1, 3),
                           "YOU HAVE 100,000 dollars ",
                           "YOU spin",
                           " a  4",
                           "COLLECT 30,000 dollar SCHOLARSHIP",
                           "PAY 50,000 dollar TUITION",
                           "COLLECT 20,000 dollars FOR PRIZE PHOTO",
                           "YOU NOW HAVE 100,000 dollars "};

const std::string kLifeOffer = "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars";
const std::string kTornado = "TORNADO STRIKES GO BACK TO START";

}  // namespace

class VorraBrisk : public VorraTurns {
protected:
    // Every space on the way spoke and paid, in order, and the token stands
    // where it stopped; F1 replays the turn as it was said.
    void expectAnnOn3Turn(const SimResult& r)
    {
        EXPECT_EQ(slice(spoken(r), opening("Ann", 1, 3), kReminder), kAnnOn3Turn) << r.text();
        EXPECT_EQ(afterReminder(spoken(r), 1), kAnnOn3Turn) << r.text();
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(1).position, 7);
        EXPECT_EQ(saved->seat(1).cash, 100000);
    }
};

TEST_F(VorraBrisk, SpaceEnterOrTabDuringTheWheelStopsItAndTheNumberComesAtOnce)
{
    const std::string rest = draws({4}) + "key f1\n";
    const SimResult learn = playAndSave(annOn3(), rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const double numberWhenHeard = learn.timeOf("speak0  a  4");

    struct Row {
        const char* key;
        int code;
        bool cuts;
    };
    for (const Row& row : {Row{"space", 32, true}, Row{"enter", 13, true}, Row{"tab", 9, true},
                           // Other keys leave the wheel as it was.
                           Row{"a", 65, false}, Row{"down", 40, false}}) {
        SCOPED_TRACE(row.key);
        freshData();
        const SimResult r = playAndSave(annOn3(), keyHalfway(learn, "play vorraspin.wav once 11026 0", row.key) + rest);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const double key = keyTime(r, row.code, "play vorraspin.wav once 11026 0");
        Lines expected = {"play vorraspin.wav once 11026 0", "key " + std::to_string(row.code)};
        expected.push_back("stop vorraspin.wav");
        expected.push_back("speak0  a  4");
        EXPECT_EQ(slice(eventsWith(r, {"key ", "play vorraspin", "stop vorraspin", "speak"}),
                        "play vorraspin.wav once 11026 0", "speak0  a  4"),
                  Lines(expected.begin(), expected.end() - 1))
            << r.text();
        EXPECT_NEAR(r.timeOf("speak0  a  4"), row.cuts ? key : numberWhenHeard, 0.0005) << r.text();
        EXPECT_LT(key, numberWhenHeard) << r.text();
        // The steps after a cut wheel still sound, each of them.
        EXPECT_EQ(countEvent(r, "play vorrastep"), 4) << r.text();
        // The turn as it was said, and as F1 replays it.
        expectAnnOn3Turn(r);
    }
}

TEST_F(VorraBrisk, ACuttingKeyDuringTheStepsEndsTheirSoundsAndTheSpacesStillAct)
{
    const std::string rest = draws({4}) + "key f1\n";
    const SimResult learn = playAndSave(annOn3(), rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    ASSERT_EQ(countEvent(learn, "play vorrastep"), 4) << learn.text();

    struct Row {
        const char* what;
        std::string key;  // the script's lines that press it
        int code;
        int stepsHeard;
    };
    const std::string firstStep = "play vorrastep.wav once 10000 0";
    for (const Row& row :
         {Row{"space in the first step", keyHalfway(learn, firstStep, "space"), 32, 1},
          Row{"enter in the third step", keyHalfway(learn, firstStep, "enter", 3), 13, 3},
          Row{"tab in the pause before the fourth step", keyHalfway(learn, "stop vorrastep.wav", "tab", 3), 9, 3},
          Row{"a letter in the first step", keyHalfway(learn, firstStep, "a"), 65, 4}}) {
        SCOPED_TRACE(row.what);
        freshData();
        const SimResult r = playAndSave(annOn3(), row.key + rest);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        EXPECT_EQ(countEvent(r, "play vorrastep"), row.stepsHeard) << r.text();
        expectAnnOn3Turn(r);
        if (row.stepsHeard < 4) {
            // After the key the spaces speak at once, one after the other.
            const double key = keyTime(r, row.code, "speak0  a  4");
            const double prize = r.timeOf("speak0 COLLECT 20,000 dollars FOR PRIZE PHOTO");
            EXPECT_LT(prize, learn.timeOf("speak0 COLLECT 20,000 dollars FOR PRIZE PHOTO") - 0.1) << r.text();
            EXPECT_GT(key, 0) << r.text();
        }
    }
}

TEST_F(VorraBrisk, TheComputersQuestionsAndAnswersAreCutLikeItsLines)
{
    // HAL on 44 with a spin of 1 stops on the lucky day, takes the chance,
    // picks 3 and 7, and the wheel says 5.
    game::GameState g = gameOf({"Ann", "HAL"}, 2, 2);
    g.seat(2).position = 44;
    const std::string rest = draws({1, 2, 6, 5}) + "key esc\nkey s\n";
    const SimResult learn = play(g, rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const auto learnSaved = savedGame();
    ASSERT_TRUE(learnSaved) << learn.text();
    const std::string lucky = "LUCKY DAY COLLECT 200,000 dollars KEEP IT OR TRY FOR 3,000,000 dollars";

    struct Row {
        const char* what;
        std::string event;  // the event the key comes halfway through
        int nth;
        std::string next;  // what comes at once after the cut
    };
    for (const Row& row :
         {Row{"its question", "speak1 " + lucky, 1, "speak0  yes "},
          Row{"its yes", "speak0  yes ", 1, "speak1 press your first number, 0 for 10"},
          Row{"the question of its first number", "speak1 press your first number, 0 for 10", 1, "draw 2"},
          Row{"the question of its second number", "speak1 press your second number 0 for 10", 1, "draw 6"}}) {
        SCOPED_TRACE(row.what);
        freshData();
        const SimResult r = play(g, keyHalfway(learn, row.event, "space", row.nth) + rest);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const double key = keyTime(r, 32, "speak0 " + opening("HAL", 2, 44));
        ASSERT_GT(key, 0) << r.text();
        // The key cuts what is said, and what follows comes at once.
        size_t at = indexOf(r, "speak0 " + opening("HAL", 2, 44));
        while (at < r.lines.size() && r.lines[at].event != "key 32") ++at;
        ASSERT_LT(at + 2, r.lines.size()) << r.text();
        EXPECT_EQ(r.lines[at + 1].event, "purge") << r.text();
        EXPECT_NEAR(r.lines[at + 2].time, key, 0.0005) << r.text();
        EXPECT_LT(r.timeOf(row.next), learn.timeOf(row.next) - 0.1) << r.text();
        EXPECT_LT(r.timeOf(row.next), key + 0.1) << r.text();
        // The same turn: the same numbers, the same money, the wait at its end.
        EXPECT_EQ(spoken(r), spoken(learn)) << r.text();
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(2).cash, learnSaved->seat(2).cash);
        EXPECT_EQ(saved->seat(2).position, 45);
    }
}

TEST_F(VorraBrisk, TheComputersSetupQuestionsAreCutToo)
{
    menuProgram();
    const std::string setup = setupScript({"Ann"}, true);
    const std::string learnScript = setup + "key esc\nkey e\n";
    const SimResult learn = runFor(learnScript);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    for (const std::string& question :
         {std::string("Hal Do you want car INSURANCE?"), std::string("Hal Do you want to go to College?")}) {
        SCOPED_TRACE(question);
        freshData();
        // The key goes in just before the last key of the setup.
        std::string script = setup;
        const std::string last = "key space\n";
        script.insert(script.size() - last.size(), keyHalfway(learn, "speak1 " + question, "enter"));
        const SimResult r = runFor(script + "key esc\nkey e\n");
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const double key = keyTime(r, 13, "speak1 " + question);
        // Enter cut the question; the computer's yes followed at once.
        EXPECT_EQ(slice(eventsWith(r, {"key 13", "purge", "speak"}), "speak1 " + question, "speak0  yes "),
                  (Lines{"speak1 " + question, "speak0  ", "key 13", "purge"}))
            << r.text();
        size_t at = indexOf(r, "speak1 " + question);
        while (at < r.lines.size() && r.lines[at].event != "key 13") ++at;
        ASSERT_LT(at + 2, r.lines.size()) << r.text();
        EXPECT_EQ(r.lines[at + 2].event, "speak0  yes ") << r.text();
        EXPECT_NEAR(r.lines[at + 2].time, key, 0.0005) << r.text();
        // The same setup, sooner.
        const std::string start = "Press Any Key to Start the Game";
        EXPECT_EQ(slice(spoken(r), "", start), slice(spoken(learn), "", start)) << r.text();
        EXPECT_LT(r.timeOf("speak1 " + start), learn.timeOf("speak1 " + start) - 0.5) << r.text();
    }
}

TEST_F(VorraBrisk, EndSkipsToThePlayersNextQuestionAndF1ReplaysEveryLine)
{
    // Ann on 22 spins 5: four spaces to the life insurance offer, which she
    // declines, and the tornado on 27.
    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 22;
    const std::string rest = draws({5}) + "key n\nkey f1\n";
    const SimResult learn = playAndSave(g, rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const Lines before = {opening("Ann", 1, 22), "YOU HAVE 100,000 dollars ", "YOU spin", " a  5"};
    const Lines after = {kTornado, "YOU NOW HAVE 100,000 dollars "};

    freshData();
    const SimResult r = playAndSave(g, keyHalfway(learn, "speak0 " + opening("Ann", 1, 22), "vk35") + rest);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const double key = keyTime(r, 35, "speak0 " + opening("Ann", 1, 22));
    ASSERT_GT(key, 0) << r.text();
    // Each line up to the question said and cut at once: no wheel, no steps.
    EXPECT_EQ(slice(eventsWith(r, {"key ", "purge", "speak", "play", "stop"}), "speak0 " + opening("Ann", 1, 22),
                    "speak1 " + kLifeOffer),
              (Lines{"speak0 " + opening("Ann", 1, 22), "key 35", "purge", "speak0 YOU HAVE 100,000 dollars ", "purge",
                     "speak0 YOU spin", "purge", "speak0  a  5", "purge"}))
        << r.text();
    EXPECT_NEAR(r.timeOf("speak1 " + kLifeOffer), key, 0.0005) << r.text();
    // The question is asked as ever, and what follows its answer is heard.
    EXPECT_EQ(slice(eventsWith(r, {"key ", "purge", "speak"}), "speak1 " + kLifeOffer, "speak1 " + kReminder),
              (Lines{"speak1 " + kLifeOffer, "speak1  yes ", "key 78", "purge", "purge", "speak1 n",
                     "speak0 " + kTornado, "speak0 YOU NOW HAVE 100,000 dollars "}))
        << r.text();
    EXPECT_GT(r.timeOf("speak0 YOU NOW HAVE 100,000 dollars "), r.timeOf("speak0 " + kTornado) + 1) << r.text();
    // F1 replays the turn, the skipped lines too.
    EXPECT_EQ(afterReminder(spoken(r), 1), afterReminder(spoken(learn), 1)) << r.text();
    EXPECT_EQ(afterReminder(spoken(r), 1), before + Lines{kLifeOffer} + after) << r.text();
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(1).position, 14);
}

TEST_F(VorraBrisk, EndInTheComputersTurnSkipsItsQuestionsToTheTurnsEnd)
{
    // HAL on 22 spins 5, takes the life insurance and meets the tornado.
    game::GameState g = gameOf({"Ann", "HAL"}, 2, 2);
    g.seat(2).position = 22;
    const std::string rest = draws({5}) + "key f1\nkey esc\nkey s\n";
    const SimResult learn = play(g, rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();

    freshData();
    const SimResult r = play(g, keyHalfway(learn, "speak0 " + opening("HAL", 2, 22), "vk35") + rest);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    const double key = keyTime(r, 35, "speak0 " + opening("HAL", 2, 22));
    ASSERT_GT(key, 0) << r.text();
    // Nothing took time from the key to the wait at the turn's end.
    EXPECT_NEAR(r.timeOf("speak1 " + kReminder), key, 0.0005) << r.text();
    EXPECT_EQ(countEvent(r, "play vorrastep"), 0) << r.text();
    EXPECT_EQ(slice(eventsWith(r, {"speak", "purge"}), "speak1 " + kLifeOffer, "speak1 " + kReminder),
              (Lines{"speak1 " + kLifeOffer, "speak0  yes ", "purge", "speak0 " + kTornado, "purge",
                     "speak0 YOU NOW HAVE  zero  dollars ", "purge"}))
        << r.text();
    // The same turn, and F1 replays it whole.
    EXPECT_EQ(spoken(r), spoken(learn)) << r.text();
    EXPECT_EQ(afterReminder(spoken(r), 1), afterReminder(spoken(learn), 1)) << r.text();
}

TEST_F(VorraBrisk, WhereTheyStandAskedForDuringASkipIsHeard)
{
    // HAL's turn skipped with End, and Ann's status asked for at once: the
    // skip cuts the turn's lines, never the answer the player asked for.
    game::GameState g = gameOf({"Ann", "HAL"}, 2, 2);
    g.seat(2).position = 22;
    const std::string rest = draws({5}) + "key esc\nkey s\n";
    const SimResult learn = play(g, rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const auto learnSaved = savedGame();
    ASSERT_TRUE(learnSaved) << learn.text();
    std::set<std::string> turnLines;
    for (const auto& line : learn.lines) turnLines.insert(line.event);

    freshData();
    const SimResult r = play(g, keyHalfway(learn, "speak0 " + opening("HAL", 2, 22), "vk35") + "key! 1\n" + rest);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    int heard = 0;
    for (size_t i = 0; i + 1 < r.lines.size(); ++i) {
        const std::string& event = r.lines[i].event;
        if (event.rfind("speak", 0) != 0 || turnLines.count(event) != 0 || event.size() < 12) continue;
        ++heard;
        EXPECT_GT(r.lines[i + 1].time, r.lines[i].time + 0.3) << "cut at once: " << event << "\n" << r.text();
    }
    EXPECT_GT(heard, 0) << "no answer to the status key\n" << r.text();
    // The turn is the same.
    const auto saved = savedGame();
    ASSERT_TRUE(saved) << r.text();
    EXPECT_EQ(saved->seat(2).position, learnSaved->seat(2).position);
    EXPECT_EQ(saved->seat(2).cash, learnSaved->seat(2).cash);
}

TEST_F(VorraBrisk, EndAtAPersonsQuestionIsAnyOtherKeyAndAtTheTurnsEndNothing)
{
    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 22;
    // End at the offer asks it again (with the hint), then n; End at the
    // turn's end does nothing, Escape opens the menu.
    const SimResult r = playAndSave(g, draws({5}) + "key vk35\nkey n\nkey vk35\n");
    ASSERT_EQ(r.exitCode, 0) << r.text();
    EXPECT_EQ(slice(spoken(r), kLifeOffer, kReminder), (Lines{kLifeOffer, " yes ", "#", kLifeOffer, kYesNoHint, " yes ",
                                                              "n", kTornado, "YOU NOW HAVE 100,000 dollars "}))
        << r.text();
    EXPECT_EQ(slice(spoken(r), kReminder, "game saved"), (Lines{kReminder, kEscapePrompt})) << r.text();
}
