// The game on a simulated braille display (vorra-sim --braille): its texts
// spelled for the speech engine are shown as a reader writes them, while
// what is spoken (and so printed and logged) stays as it is heard.

#include "tests/board_game/scenarios/VorraRig.h"

using namespace scenario;

namespace {

struct Spelling {
    std::string spoken;
    std::string shown;
};

// Each speak event with the braille line traced after it ("" when none).
std::vector<std::pair<std::string, std::string>> spokenAndShown(const SimResult& r)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const TraceLine& l : r.lines) {
        if (l.event.rfind("speak", 0) == 0) out.emplace_back(l.event.substr(7), "");
        if (l.event.rfind("braille ", 0) == 0 && !out.empty()) out.back().second = l.event.substr(8);
    }
    return out;
}

Lines withoutBraille(const SimResult& r)
{
    Lines out;
    for (const std::string& e : r.events()) {
        if (e.rfind("braille ", 0) != 0) out.push_back(e);
    }
    return out;
}

}  // namespace

TEST_F(VorraTurns, SpellingsForTheEarAreShownWrittenOnTheBrailleDisplay)
{
    // The computer's name drawn as K 9 at setup, with F2 and F3 there; a
    // turn onto space 23 from a saved game, then the goodbye.
    std::string setup = setupScript({"Ann"}, false);
    setup.replace(setup.find("draw 4"), 6, "draw 30");
    game::GameState g = gameOf({"Ann"});
    g.seat(1).position = 22;
    const Spelling reminder = {kReminder, "press the F1 key to repeat or the space bar to continue"};
    struct Row {
        const char* what;
        bool saved;
        std::string script;
        std::vector<Spelling> lines;  // whole lines, as spoken and as shown
        std::vector<Spelling> parts;  // in any line: the name, the reminder
    };
    const std::vector<Row> rows = {
        {"setup",
         false,
         "key space\nkey f2\nkey f3\n" + setup.substr(std::string("key space\n").size()),
         {{" Is K 9 o k for the name of the computer player? ", " Is K9 OK for the name of the computer player? "},
          {"Special Key Instructions. F1. repeat turn. F2. reed game instructions. F3. reed special key "
           "instructions. F11. adjust volume of speech and sounds. F12. change voice. Control Key. adjust rate of "
           "speech. Escape Key. exit or save game.",
           "Special Key Instructions. F1. repeat turn. F2. read game instructions. F3. read special key "
           "instructions. F11. adjust volume of speech and sounds. F12. change voice. Control Key. adjust rate of "
           "speech. Escape Key. exit or save game."},
          {"K 9 Do you want to go to College?", "K9 Do you want to go to College?"}},
         {{"K 9", "K9"}, {"have A. computer", "have a computer"}, reminder}},
        {"a turn and the goodbye",
         true,
         "key space\ndraw 1\nkey esc\nkey e\n",
         {{"DISCOVER YOUR RAIN E UM COLLECT 2,400,000 dollars", "DISCOVER YOUR URANIUM COLLECT 2,400,000 dollars"},
          reminder,
          {"Thank you for playing P C vorra By Tav Corvan", "Thank you for playing PC vorra By Tav Corvan"}},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        freshData();
        if (row.saved) saveGame(g);
        SimResult shown = runFor(row.script, "--braille");
        ASSERT_NE(shown.exitCode, 124) << shown.text();
        const auto pairs = spokenAndShown(shown);

        // The spelled lines are spoken as spelled and shown as written.
        for (const Spelling& l : row.lines) {
            EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(l.spoken, l.shown)), pairs.end())
                << l.spoken << "\n"
                << shown.text();
        }
        for (const Spelling& p : row.parts) {
            EXPECT_TRUE(std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
                return pair.first.find(p.spoken) != std::string::npos;
            })) << p.spoken;
        }
        // Every other line that is not all blanks is shown as spoken.
        for (const auto& [spoken, line] : pairs) {
            std::string expected = spoken.find_first_not_of(' ') == std::string::npos ? "" : spoken;
            for (const Spelling& p : row.parts) {
                for (size_t at = expected.find(p.spoken); at != std::string::npos;
                     at = expected.find(p.spoken, at + p.shown.size())) {
                    expected.replace(at, p.spoken.size(), p.shown);
                }
            }
            for (const Spelling& l : row.lines) {
                if (l.spoken == spoken) expected = l.shown;
            }
            EXPECT_EQ(line, expected) << spoken;
        }

        // Without the display the same session, word for word.
        freshData();
        if (row.saved) saveGame(g);
        SimResult plain = runFor(row.script);
        EXPECT_EQ(plain.exitCode, shown.exitCode);
        EXPECT_EQ(plain.events(), withoutBraille(shown));
    }
}
