// Cutting what a turn says: Space, Enter or Tab while one of the turn's lines
// is spoken stops that line, and the game goes on at once without the key.
// Other keys wait for the line's end as before, questions are never cut, the
// computer's turns are cut alike, and F1 still replays the cut lines.
#include <cstdio>

#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;
using game::Money;

namespace {

const std::string kNoteLine = " 200,000 dollar PROMISSORY NOTE";
const std::string kPayOff = "Pay off PROMISSORY note?";
const std::string kLifeInsurance = "IF YOU WANT LIFE INSURANCE PAY 100,000 dollars";
const std::string kLuckyDay = "LUCKY DAY COLLECT 200,000 dollars KEEP IT OR TRY FOR 3,000,000 dollars";

// Ann on 57 with one note and the money to pay it off: her turn says the
// note and asks whether she pays it, then a spin of 1 finds a painting.
game::GameState annWithANote()
{
    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 57;
    g.seat(1).noteCount = 1;
    g.seat(1).cash = 300000;
    return g;
}

// "wait S" and "key! NAME": the key typed halfway through the first speak0
// of `line` in `learn`, timed from the last key before that line.
std::string halfwayThrough(const SimResult& learn, const std::string& line, const std::string& key)
{
    double previousKey = -1;
    for (size_t i = 0; i + 1 < learn.lines.size(); ++i) {
        const TraceLine& l = learn.lines[i];
        if (l.event.rfind("key ", 0) == 0) previousKey = l.time;
        if (l.event != "speak0 " + line) continue;
        // The next event begins when the line has been spoken.
        const double middle = (l.time + learn.lines[i + 1].time) / 2;
        EXPECT_GT(learn.lines[i + 1].time, l.time) << learn.text();
        EXPECT_GE(previousKey, 0) << learn.text();
        char text[96];
        std::snprintf(text, sizeof text, "wait %.3f\nkey! %s\n", middle - previousKey, key.c_str());
        return text;
    }
    ADD_FAILURE() << "never said: " << line << "\n" << learn.text();
    return "";
}

// The time of the first key `code` delivered after the first `line`, or -1.
double timeOfKey(const SimResult& r, int code, const std::string& line)
{
    bool after = false;
    for (const TraceLine& l : r.lines) {
        if (l.event == "speak0 " + line) after = true;
        if (after && l.event == "key " + std::to_string(code)) return l.time;
    }
    return -1;
}

}  // namespace

class VorraCut : public VorraTurns {};

TEST_F(VorraCut, SpaceEnterOrTabCutsTheLineAndTheNextQuestionIsStillAsked)
{
    // The pay-off question is answered no; Enter, had it reached it, would
    // have taken its " yes ".
    const std::string rest = draws({1}) + "key n\n";
    const SimResult learn = playAndSave(annWithANote(), rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const double questionAtLineEnd = learn.timeOf("speak1 " + kPayOff);

    struct Row {
        const char* key;
        int code;
        bool cuts;
    };
    for (const Row& row : {Row{"space", 32, true}, Row{"enter", 13, true}, Row{"tab", 9, true},
                           // Other keys wait for the end of the line, as before.
                           Row{"a", 65, false}, Row{"down", 40, false}, Row{"f1", 112, false}}) {
        SCOPED_TRACE(row.key);
        freshData();
        const SimResult r = playAndSave(annWithANote(), halfwayThrough(learn, kNoteLine, row.key) + rest);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        const std::string key = "key " + std::to_string(row.code);
        Lines expected = {"speak0 " + kNoteLine, key};
        if (row.cuts) expected.push_back("purge");
        expected.push_back("speak1 " + kPayOff);
        EXPECT_EQ(slice(eventsWith(r, {"key ", "purge", "speak"}), "speak0 " + kNoteLine, "speak1  yes "), expected)
            << r.text();
        // Cut, the question follows at once; else at the line's end.
        EXPECT_NEAR(r.timeOf("speak1 " + kPayOff), row.cuts ? timeOfKey(r, row.code, kNoteLine) : questionAtLineEnd,
                    0.0005)
            << r.text();
        EXPECT_LT(timeOfKey(r, row.code, kNoteLine), questionAtLineEnd) << r.text();
        // The question still had its own answer: the note is kept.
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(1).noteCount, 1) << r.text();
        EXPECT_EQ(saved->seat(1).cash, 300000 + 4800000) << r.text();
        EXPECT_EQ(countOf(r.spoken(), "speak1 n"), 1) << r.text();
    }
}

TEST_F(VorraCut, TheComputersTurnIsCutTheSameWayAndItsWaitStillWaits)
{
    game::GameState g = gameOf({"Ann", "HAL"}, 2, 2);
    g.seat(2).position = 57;
    const std::string rest = draws({1}) + "key esc\nkey s\n";
    const SimResult learn = play(g, rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();
    const std::string opening = scenario::opening("HAL", 2, 57);

    freshData();
    const SimResult r = play(g, halfwayThrough(learn, opening, "space") + rest);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The opening stops where Space came, the turn goes on at once, and the
    // turn-end wait after it speaks its reminder and waits for Escape: the
    // Space ended nothing but the line.
    const Lines expected = {"speak0 " + opening,
                            "key 32",
                            "purge",
                            "speak0 YOU HAVE 100,000 dollars ",
                            "speak0 YOU spin",
                            "speak0  a  1",
                            "speak0 FIND FAMOUS PAINTING COLLECT 4,800,000 dollars",
                            "speak0 YOU NOW HAVE 4,900,000 dollars ",
                            "speak1 " + kReminder,
                            "key 27",
                            "purge"};
    EXPECT_EQ(slice(eventsWith(r, {"key ", "purge", "speak"}), "speak0 " + opening, "speak1 " + kEscapePrompt),
              expected)
        << r.text();
    EXPECT_NEAR(r.timeOf("speak0 YOU HAVE 100,000 dollars "), timeOfKey(r, 32, opening), 0.0005) << r.text();
    EXPECT_LT(timeOfKey(r, 32, opening), learn.timeOf("speak0 YOU HAVE 100,000 dollars ")) << r.text();
}

TEST_F(VorraCut, F1AtTheTurnEndReplaysTheCutLinesWhole)
{
    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 57;
    const std::string opening = scenario::opening("Ann", 1, 57);
    const std::string rest = draws({1}) + "key f1\n";
    const SimResult learn = playAndSave(g, rest);
    ASSERT_EQ(learn.exitCode, 0) << learn.text();

    freshData();
    const SimResult r = playAndSave(g, halfwayThrough(learn, opening, "enter") + rest);
    ASSERT_EQ(r.exitCode, 0) << r.text();
    // The opening was cut where Enter came.
    EXPECT_EQ(slice(eventsWith(r, {"key ", "purge", "speak"}), "speak0 " + opening, "speak0 YOU spin"),
              (Lines{"speak0 " + opening, "key 13", "purge", "speak0 YOU HAVE 100,000 dollars "}))
        << r.text();
    const Lines replay = {opening,
                          "YOU HAVE 100,000 dollars ",
                          "YOU spin",
                          " a  1",
                          "FIND FAMOUS PAINTING COLLECT 4,800,000 dollars",
                          "YOU NOW HAVE 4,900,000 dollars "};
    EXPECT_EQ(afterReminder(spoken(r), 1), replay) << r.text();
    EXPECT_EQ(afterReminder(spoken(learn), 1), replay) << learn.text();
}

TEST_F(VorraCut, SpaceWhileAQuestionIsSpokenIsAKeyAtTheQuestion)
{
    // A question is no line to cut: a Space typed while it is spoken reaches
    // it as a key that answers neither, as at every question (an offer's
    // too): the question again, with the keys that answer it, and the answer
    // that follows is the one that counts.
    game::GameState lucky = gameOf({"Ann"});
    lucky.seat(1).position = 44;
    game::GameState offer = gameOf({"Ann"});
    offer.seat(1).position = 25;
    struct Row {
        const char* what;
        game::GameState game;
        std::string question;
        std::string rest;  // after the title's key: draws and the answer
        Money cashAfter;
    };
    for (const Row& row : {Row{"the pay-off question", annWithANote(), kPayOff, draws({1}) + "key n\n", 5100000},
                           Row{"a lucky day's question", lucky, kLuckyDay, draws({1}) + "key n\n", 300000},
                           Row{"an offer", offer, kLifeInsurance, draws({1}) + "key n\n", 100000}}) {
        SCOPED_TRACE(row.what);
        freshData();
        const SimResult learn = playAndSave(row.game, row.rest);
        ASSERT_EQ(learn.exitCode, 0) << learn.text();
        const double asked = learn.timeOf("speak1 " + row.question);
        ASSERT_GT(asked, 0) << learn.text();
        char space[64];
        std::snprintf(space, sizeof space, "wait %.3f\nkey! space\n", asked + 0.3 - learn.timeOf("key 32"));

        freshData();
        const SimResult r = playAndSave(row.game, space + row.rest);
        ASSERT_EQ(r.exitCode, 0) << r.text();
        // Each key silences the speech, and its echo does again.
        const Lines expected = {
            "speak1 " + row.question, "speak1  yes ",         "key 32",       "purge",  "purge", "speak1  ",
            "speak1 " + row.question, "speak1 " + kYesNoHint, "speak1  yes ", "key 78", "purge", "purge"};
        EXPECT_EQ(slice(eventsWith(r, {"key ", "purge", "speak"}), "speak1 " + row.question, "speak1 n"), expected)
            << r.text();
        // The Space came while the question was spoken, and was taken then.
        double spaceAt = -1;
        for (const TraceLine& l : r.lines) {
            if (l.event == "key 32" && l.time > asked) {
                spaceAt = l.time;
                break;
            }
        }
        EXPECT_NEAR(spaceAt, asked + 0.3, 0.0005) << r.text();
        const auto saved = savedGame();
        ASSERT_TRUE(saved) << r.text();
        EXPECT_EQ(saved->seat(1).cash, row.cashAfter) << r.text();
    }
}
