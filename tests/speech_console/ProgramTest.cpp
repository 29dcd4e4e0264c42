// A console writes and says what the description of its program names, and
// nothing of another program's: the game's, the menu's and one made up here.

#include <string>
#include <vector>

#include "board_game/ConsoleProgram.h"
#include "game_menu/ConsoleProgram.h"
#include "tests/speech_console/ConsoleRig.h"

namespace sctest {
namespace {

console::Program madeUp()
{
    console::Program p;
    p.settingsFile = "other.cfg";
    p.readmeFile = "other.txt";
    p.readme = "read me\r\n";
    p.logFile = "otherlog.txt";
    p.logHeading = [](const std::string& date) { return "heading " + date + "\r\n"; };
    p.unkeptThings = "scores";
    // The shared routines go as they go for the menu.
    p.rules = menu::consoleProgram().rules;
    return p;
}

TEST_F(ConsoleTest, TheFilesAndWordsAreTheDescriptionsOwn)
{
    struct Case {
        const char* name;
        console::Program program;
        Lines files;           // in the data folder, sorted
        std::string settings;  // as written with nobody seated
        std::string heading;   // the log's first line, before the date ("" for no log)
        std::string warning;   // how the unkept warning starts
    };
    std::string seatVolumes;
    for (int seat = 1; seat <= console::kMaxSeats; ++seat) seatVolumes += " 95\r\n";
    const std::vector<Case> cases = {
        {"the game",
         game::consoleProgram(),
         {"vorra.cfg", "vorra.txt", "vorralog.txt"},
         "\r\n 0\r\n 0\r\n" + seatVolumes,
         "The game of Vorra ",
         "sorry, but games and settings cannot be kept"},
        {"the menu",
         menu::consoleProgram(),
         {"zindle.cfg", "zindle.txt"},
         " 0\r\n 0\r\n",
         "",
         "sorry, but settings cannot be kept"},
        {"a made-up program",
         madeUp(),
         {"other.cfg", "other.txt", "otherlog.txt"},
         " 0\r\n 0\r\n",
         "heading ",
         "sorry, but scores cannot be kept"},
    };
    for (const Case& c : cases) {
        const fs::path data = scratch / "data";
        fs::remove_all(data);
        fs::create_directory(data);
        {
            Rig rig("", defaultOptions(), c.program);
            rig.con.setDataFolder(data.string());
            rig.con.writeReadmeOnce();
            EXPECT_TRUE(rig.con.writeSettings()) << c.name;
            rig.con.openLog(false);
            rig.con.logLine("a line");
            EXPECT_EQ(rig.con.unkeptWarning(), "") << c.name;
            EXPECT_EQ(listing(data), c.files) << c.name;
            EXPECT_EQ(readFile(data / c.program.readmeFile), c.program.readme) << c.name;
            EXPECT_EQ(readFile(data / c.program.settingsFile), c.settings) << c.name;
            if (!c.heading.empty()) {
                const std::string log = readFile(data / c.program.logFile);
                EXPECT_EQ(log.rfind(c.heading, 0), 0u) << c.name << ": " << log;
                EXPECT_EQ(log, c.program.logHeading(rig.sim.clock().date()) + "a line\r\n") << c.name;
            }
            // Its own settings file is the one read back.
            writeFile(data / c.program.settingsFile, " 2\r\n 7\r\n");
            rig.con.readSettings();
            EXPECT_EQ(rig.con.settings().voice(), 2) << c.name;
            EXPECT_EQ(rig.con.settings().rate(), 7) << c.name;
        }
        SimOptions unwritable = defaultOptions();
        unwritable.unwritableFolders = {data.string()};
        Rig rig("", unwritable, c.program);
        rig.con.setDataFolder(data.string());
        EXPECT_EQ(rig.con.unkeptWarning(), c.warning + ", because nothing can be written in " + data.string())
            << c.name;
    }
}

// Where the programs differ, the same routine of the console goes each
// program's way, as its rules say: the game's seats have voices of their
// own, chosen from the first, and its rate setting says the waiting line
// itself; the menu steps on from the voice in use and keeps its settings at
// once.
TEST_F(ConsoleTest, EachProgramsRulesGoItsOwnWay)
{
    struct Case {
        const char* name;
        console::Program program;
        bool specialKeysAtStart;
        bool keyKeptBySpeaking;    // a key in hand when a line is said
        int voiceAfterNoThenYes;   // F12 from voice 1 of 3: n, then y
        bool startsOnNoAfterFile;  // yes/no questions, once a settings file is found
        bool rateSaysLineItself;   // Control ends by saying the waiting line, not by asking for it
        bool rateSaves;            // Control ends by writing the settings file
    };
    const std::vector<Case> cases = {
        {"the game", game::consoleProgram(), false, false, 1, true, true, false},
        {"the menu", menu::consoleProgram(), true, true, 2, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Rig rig("", defaultOptions(), c.program);
            EXPECT_EQ(rig.con.gates().specialKeys(), c.specialKeysAtStart);
            rig.con.answerWithKey(Key::A, "a");
            ASSERT_TRUE(rig.run([&] { rig.con.say("hello"); }));
            EXPECT_EQ(rig.con.keys().last() == Key::A, c.keyKeptBySpeaking);
        }
        {
            Rig rig("key n\nkey y\n", defaultOptions(), c.program);
            rig.con.allowSpecialKeys(true);
            rig.con.useVoice(1);
            ASSERT_TRUE(rig.run([&] { rig.con.changeVoice(); })) << rig.trace();
            EXPECT_EQ(rig.con.settings().voice(), c.voiceAfterNoThenYes) << rig.trace();
        }
        const fs::path data = scratch / "data";
        fs::remove_all(data);
        fs::create_directory(data);
        writeFile(data / c.program.settingsFile, " 1\r\n 0\r\n");
        Rig rig("key enter\n", defaultOptions(), c.program);
        rig.con.setDataFolder(data.string());
        rig.con.readSettings();
        EXPECT_EQ(rig.con.prompts().answerDefaultsToNo(), c.startsOnNoAfterFile);
        fs::remove(data / c.program.settingsFile);
        rig.con.allowSpecialKeys(true);
        rig.con.setLastPrompt("your move");
        console::AfterRoutine after{};
        ASSERT_TRUE(rig.run([&] { after = rig.con.adjustRate(); })) << rig.trace();
        const Lines spoken = rig.spoken();
        EXPECT_EQ(!spoken.empty() && spoken.back() == "speak0 your move", c.rateSaysLineItself) << rig.trace();
        EXPECT_EQ(after, c.rateSaysLineItself ? console::AfterRoutine::Nothing : console::AfterRoutine::SayPromptAgain);
        EXPECT_EQ(fs::exists(data / c.program.settingsFile), c.rateSaves);
    }
}

}  // namespace
}  // namespace sctest
