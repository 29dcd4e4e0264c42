// The game menu played through zindle-sim, its trace read line by line.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/SimRun.h"

using scenario::ScratchDir;
using scenario::SimResult;
using Lines = std::vector<std::string>;

namespace {

const std::string kWelcome = "speak1 welcome to corvanworks games";
const std::string kUse = "speak1 use the up and down arrow keys or press the first letter of the game";
const std::string kThen = "speak1 then press enter to play that game";
const std::string kHints =
    "speak1 Press the control key to adjust the rate of the speech. Press the f12 key to change voices.";

class MenuScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        scenario::fs::copy_file(std::string(SOUND_DIR) + "/zindle1.wav", dir.path() / "zindle1.wav");
    }

    SimResult run(const std::string& script, const std::string& options = "")
    {
        return scenario::runSim(ZINDLE_SIM, "--dir '" + dir.path().string() + "' " + options, script, dir.path());
    }

    // The events after start-up and the first announcement ("exit").
    static Lines afterStart(const SimResult& r)
    {
        Lines all = r.events();
        auto it = std::find(all.begin(), all.end(), kThen);
        if (it == all.end() || it + 1 == all.end() || *(it + 1) != "speak1 exit") return {};
        return Lines(it + 2, all.end());
    }

    // Only the spoken lines after start-up.
    static Lines spokenAfterStart(const SimResult& r)
    {
        Lines out;
        for (const std::string& e : afterStart(r)) {
            if (e.rfind("speak", 0) == 0) out.push_back(e);
        }
        return out;
    }

    ScratchDir dir;
};

TEST_F(MenuScenario, StartsWithTitleMusicWelcomeAndInstructionsWithoutHints)
{
    SimResult r = run("");
    EXPECT_EQ(r.exitCode, 3) << r.text();
    const Lines expected = {
        "newvoice",
        "play zindle1.wav loop 22051 0",
        "voice 0",
        "rate 0",
        "volume 90",
        "speak0  ",
        "stop zindle1.wav",
        kWelcome,
        kUse,
        kThen,
        "speak1 exit",
        "end script",
    };
    EXPECT_EQ(r.events(), expected) << r.text();
    // The title music plays for at least 2.25 seconds.
    EXPECT_GE(r.timeOf("stop zindle1.wav") - r.timeOf("play zindle1.wav loop 22051 0"), 2.25);
}

// Settings that cannot be kept are said once, after the welcome, with the
// folder the menu tried; a full disk is no reason (there may be room again).
TEST_F(MenuScenario, AFolderThatCannotBeWrittenIsSaidOnceAfterTheWelcome)
{
    const std::string folder = dir.path().string();
    struct Row {
        const char* what;
        std::string options;
        Lines heard;  // from the welcome to the instructions
    };
    const std::vector<Row> rows = {
        {"read-only",
         "--unwritable '" + folder + "'",
         {kWelcome, "speak1 sorry, but settings cannot be kept, because nothing can be written in " + folder, kUse}},
        {"full", "--disk-full '" + folder + "'", {kWelcome, kUse}},
        {"writable", "", {kWelcome, kUse}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SimResult r = run("key down\nkey up\n", row.options);
        EXPECT_EQ(r.exitCode, 3) << r.text();
        const Lines spoken = r.spoken();
        const auto welcome = std::find(spoken.begin(), spoken.end(), kWelcome);
        ASSERT_LE(row.heard.size(), static_cast<size_t>(spoken.end() - welcome)) << r.text();
        EXPECT_EQ(Lines(welcome, welcome + static_cast<std::ptrdiff_t>(row.heard.size())), row.heard) << r.text();
        EXPECT_EQ(std::count_if(spoken.begin(), spoken.end(),
                                [](const std::string& s) { return s.find("cannot be kept") != std::string::npos; }),
                  row.heard.size() - 2)
            << r.text();
    }
}

TEST_F(MenuScenario, OnlyTheExitEntry)
{
    SimResult r = run("key up\nkey down\nkey enter\n");
    EXPECT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {
        "speak1 exit",
        "speak1 exit",
        "speak0 Thank you for playing Corvanworks games",
        "speak0 Exiting program",
    };
    EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
    EXPECT_EQ(r.events().back(), "end");
    EXPECT_FALSE(r.has("launch exit.tav"));
}

TEST_F(MenuScenario, ListsExecutablesByLowerCaseNameWithoutExtension)
{
    dir.program("Bingo.SH");
    dir.program("alpha");
    dir.program("Zindle");  // the menu itself
    dir.program(".hidden");
    dir.program("libthing.so");
    dir.program("libother.so.2");
    dir.write("notes.txt", "not a program");
    scenario::fs::create_directory(dir.path() / "folder.d");

    SimResult r = run("key down\nkey down\nkey down\nkey up\nkey enter\n");
    EXPECT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {"speak1 alpha", "speak1 bingo", "speak1 exit", "speak1 bingo"};
    EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
    // Started by its real name; the menu ends at once, saying nothing more.
    const Lines all = r.events();
    EXPECT_EQ(Lines(all.end() - 2, all.end()), (Lines{"launch Bingo.SH", "end"})) << r.text();
    EXPECT_TRUE(r.has("stop zindle1.wav"));
}

TEST_F(MenuScenario, FirstLetterSearchWrapsRoundAndSkipsTheSelectedEntry)
{
    dir.program("alpha");
    dir.program("apple");
    dir.program("bingo");
    SimResult r = run("key a\nkey a\nkey a\nkey b\nkey b\nkey z\nkey esc\n");
    const Lines expected = {
        "speak1 alpha",
        "speak1 apple",
        "speak1 alpha",
        "speak1 bingo",
        // b again on the only b, and z with no z: nothing is said.
        "speak1 exit",
    };
    EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
}

TEST_F(MenuScenario, KeysTypedFastAllCount)
{
    // Two seconds into the entry's announcement the keys come at one pump:
    // each moves the menu in turn, and a letter after an arrow keeps its
    // letter.
    dir.program("alpha");
    dir.program("bingo");
    dir.program("cello");
    struct Case {
        const char* keys;
        Lines heard;
        const char* started;
    };
    for (const Case& c :
         {Case{"key! down\nkey! down\n", {"speak1 alpha", "speak1 bingo"}, "launch bingo"},
          Case{"key! down\nkey! c\n", {"speak1 alpha", "speak1 cello"}, "launch cello"},
          Case{"key! c\nkey! up\nkey! up\n", {"speak1 cello", "speak1 bingo", "speak1 alpha"}, "launch alpha"}}) {
        SCOPED_TRACE(c.keys);
        SimResult r = run(std::string("wait 5\n") + c.keys + "key enter\n");
        EXPECT_EQ(spokenAfterStart(r), c.heard) << r.text();
        EXPECT_TRUE(r.has(c.started)) << r.text();
    }
}

// A program that would be announced as the exit entry is ("exit.sh", or
// "Exit" with no extension) is told apart by its full name; the letter e
// still finds it, and Enter on it starts it.
TEST_F(MenuScenario, AProgramNamedExitIsToldApartFromTheExitEntry)
{
    dir.program("alpha");
    dir.program("exit.sh");
    dir.program("Exit");
    SimResult r = run("key down\nkey down\nkey down\nkey e\nkey enter\n");
    const Lines expected = {"speak1 alpha", "speak1 the program exit", "speak1 the program exit.sh",
                            "speak1 the program exit"};
    EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
    EXPECT_TRUE(r.has("launch Exit")) << r.text();
}

TEST_F(MenuScenario, LetterOnTheOnlyMatchSaysNothing)
{
    dir.program("apple");
    dir.program("bingo");
    SimResult r = run("key a\nkey a\nkey 5\n");
    EXPECT_EQ(spokenAfterStart(r), (Lines{"speak1 apple"})) << r.text();
}

TEST_F(MenuScenario, EscapeSelectsExitAndAgainAnnouncesIt)
{
    dir.program("alpha");
    dir.program("bingo");
    SimResult r = run("key up\nkey esc\nkey esc\nkey down\n");
    const Lines expected = {"speak1 bingo", "speak1 exit", "speak1 exit", "speak1 alpha"};
    EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
}

// With no program listed the only place is the exit entry: it is not said again.
TEST_F(MenuScenario, F1GivesTheInstructionsWithHintsAndNoAnnouncement)
{
    SimResult r = run("key f1\nkey f1\n");
    const Lines expected = {kHints, kUse, kThen, kHints, kUse, kThen};
    EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
}

// After F1, and after the voice and rate settings (which end as F1 does),
// the instructions are followed by the entry the player stands on, in the
// words the menu said when the player moved onto it.
TEST_F(MenuScenario, F1F12AndControlSayThePlaceAgain)
{
    dir.program("alpha");
    dir.program("bingo");
    const Lines onBingo = {"speak1 alpha", "speak1 bingo"};
    struct Case {
        const char* what;
        const char* keys;
        Lines before;   // from the first announcement on
        Lines routine;  // what the key's own routine says
        const char* place;
    };
    const Lines voice = {"speak1 do you wish to use this voice", "speak1  no "};
    const Lines rate = {"speak1 to adjust the speech rate, use the arrow keys and then press enter", "speak1 0"};
    for (const Case& c : {Case{"F1", "key down\nkey down\nkey f1\n", onBingo, {}, "speak1 bingo"},
                          Case{"F12", "key down\nkey down\nkey f12\nkey y\n", onBingo, voice, "speak1 bingo"},
                          Case{"Control", "key down\nkey down\nkey ctrl\nkey enter\n", onBingo, rate, "speak1 bingo"},
                          Case{"F1 on the exit entry", "key f1\n", {}, {}, "speak1 exit"},
                          Case{"F12 on the exit entry", "key f12\nkey y\n", {}, voice, "speak1 exit"}}) {
        SCOPED_TRACE(c.what);
        SimResult r = run(c.keys);
        EXPECT_EQ(r.exitCode, 3) << r.text();
        Lines expected = c.before;
        expected.insert(expected.end(), c.routine.begin(), c.routine.end());
        expected.insert(expected.end(), {kHints, kUse, kThen, c.place});
        EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
        // The place is the last thing said before the menu waits again.
        const Lines events = r.events();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2], c.place) << r.text();
    }
}

TEST_F(MenuScenario, CloseIsRefusedWithABeepAndSelectsExit)
{
    dir.program("alpha");
    SimResult r = run("key down\nclose\n");
    const Lines tail = afterStart(r);
    const Lines expected = {"key 40", "purge", "purge", "speak1 alpha", "close",
                            "beep",   "purge", "purge", "speak1 exit",  "end script"};
    EXPECT_EQ(tail, expected) << r.text();
}

TEST_F(MenuScenario, ControlAdjustsTheRateSavesItAndGivesTheHints)
{
    ScratchDir documents;
    SimResult r = run("key ctrl\nkey up\nkey up\nkey down\nkey x\nkey enter\n",
                      "--documents '" + documents.path().string() + "'");
    const Lines expected = {
        "speak1 to adjust the speech rate, use the arrow keys and then press enter",
        "speak1 0",
        "speak1 1",
        "speak1 2",
        "speak1 1",
        // Any other key explains again.
        "speak1 to adjust the speech rate, use the arrow keys and then press enter",
        "speak1 1",
        kHints,
        kUse,
        kThen,
    };
    EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
    EXPECT_EQ(documents.read("corvanworks/zindle.cfg"), " 0\r\n 1\r\n");

    // The next start speaks at that rate.
    SimResult again = run("", "--documents '" + documents.path().string() + "'");
    EXPECT_TRUE(again.has("rate 1")) << again.text();
}

TEST_F(MenuScenario, F12TriesTheNextVoicesAndKeepsTheChosenOne)
{
    ScratchDir documents;
    SimResult r = run("key f12\nkey n\nkey down\nkey enter\n", "--documents '" + documents.path().string() + "'");
    const Lines tail = afterStart(r);
    const Lines expected = {
        "key 123",
        "purge",
        "speak1 do you wish to use this voice",
        "speak1  no ",
        "key 78",
        "purge",
        // n: the next voice is prepared to the title music.
        "purge",
        "play zindle1.wav loop 22051 0",
        "newvoice",
        "voice 1",
        "rate 0",
        "speak0  ",
        "stop zindle1.wav",
        "speak1 do you wish to use this voice",
        "speak1  no ",
        "key 40",
        "purge",
        "speak1  yes ",
        "key 13",
        "purge",
        // Enter on yes keeps voice 1; the menu asks again with the hints.
        "purge",
        "purge",
        kHints,
        kUse,
        kThen,
        "end script",
    };
    EXPECT_EQ(tail, expected) << r.text();
    EXPECT_EQ(documents.read("corvanworks/zindle.cfg"), " 1\r\n 0\r\n");
}

TEST_F(MenuScenario, F12WithOneVoiceOnlySavesAndGivesTheHints)
{
    ScratchDir documents;
    SimResult r = run("key f12\n", "--voices 1 --documents '" + documents.path().string() + "'");
    const Lines expected = {kHints, kUse, kThen};
    EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
    EXPECT_EQ(documents.read("corvanworks/zindle.cfg"), " 0\r\n 0\r\n");
}

// A settings file that cannot be written (a read-only folder, a full disk)
// is said to be lost the first time, not at every later change.
TEST_F(MenuScenario, ASettingsFileThatCannotBeWrittenIsSaidOnce)
{
    for (const char* option : {"--unwritable", "--disk-full"}) {
        SCOPED_TRACE(option);
        ScratchDir documents;
        documents.write("corvanworks/zindle.txt", "readme\r\n");
        const std::string data = (documents.path() / "corvanworks").string();
        SimResult r = run("key ctrl\nkey up\nkey enter\nkey f12\nkey ctrl\nkey enter\n",
                          "--voices 1 --documents '" + documents.path().string() + "' " + option + " '" + data + "'");
        const std::string prompt = "speak1 to adjust the speech rate, use the arrow keys and then press enter";
        const Lines expected = {
            prompt, "speak1 0", "speak1 1", "speak0 sorry, but the settings could not be saved",
            kHints, kUse,       kThen,      kHints,
            kUse,   kThen,      prompt,     "speak1 1",
            kHints, kUse,       kThen,
        };
        EXPECT_EQ(spokenAfterStart(r), expected) << r.text();
        EXPECT_FALSE(scenario::fs::exists(documents.path() / "corvanworks" / "zindle.cfg"));
    }
}

TEST_F(MenuScenario, DamagedTitleMusicIsReportedAndTheMenuEnds)
{
    std::string music = dir.read("zindle1.wav");
    music[music.size() / 2] ^= 0x55;
    music.pop_back();
    dir.write("zindle1.wav", music);
    SimResult r = run("");
    EXPECT_EQ(r.exitCode, 0) << r.text();
    ASSERT_EQ(r.spoken().size(), 3u) << r.text();
    EXPECT_EQ(r.spoken()[0].rfind("speak0 sorry, but one or more of the sound files seem to be corrupt.", 0), 0u);
    EXPECT_EQ(r.spoken()[2], "speak0 Exiting program");
    EXPECT_FALSE(r.has("play zindle1.wav loop 22051 0"));
}

TEST_F(MenuScenario, NoVoicesShowsTheMessageAndEnds)
{
    SimResult r = run("", "--voices 0");
    EXPECT_EQ(r.exitCode, 0) << r.text();
    const Lines expected = {"newvoice",
                            "message Sorry but I couldn't find any voices to use\\rPlease contact Tav Corvan", "end"};
    EXPECT_EQ(r.events(), expected) << r.text();
}

TEST_F(MenuScenario, SettingsFromTheCurrentFolderThenTheDataFolder)
{
    ScratchDir documents;
    dir.write("ZINDLE.CFG", " 2\r\n-3\r\n");
    SimResult r = run("", "--documents '" + documents.path().string() + "'");
    EXPECT_TRUE(r.has("voice 2") && r.has("rate -3")) << r.text();

    // A later file overrides; a voice that is not installed falls back to 0,
    // and garbage keeps what was read before.
    documents.write("corvanworks/zindle.cfg", " 7\r\nfast\r\n");
    r = run("", "--documents '" + documents.path().string() + "'");
    EXPECT_TRUE(r.has("voice 0") && r.has("rate -3")) << r.text();
}

TEST_F(MenuScenario, ReadmeIsWrittenOnceIntoTheDataFolder)
{
    ScratchDir documents;
    run("", "--documents '" + documents.path().string() + "'");
    const std::string readme = documents.read("corvanworks/zindle.txt");
    EXPECT_EQ(readme.rfind("Thank you for checking out the Corvanworks game menu system By Tav Corvan.\r\n\r\n", 0),
              0u);
    EXPECT_NE(readme.find("\r\nThe f12 key = change the voice.\r\n"), std::string::npos);

    // An existing folder (in any case) and readme are left as they are.
    ScratchDir other;
    other.write("CorvanWorks/Zindle.TXT", "mine");
    run("", "--documents '" + other.path().string() + "'");
    EXPECT_EQ(other.read("CorvanWorks/Zindle.TXT"), "mine");
    EXPECT_FALSE(scenario::fs::exists(other.path() / "corvanworks"));

    // Without a documents folder the data folder is the current directory.
    run("", "--no-documents");
    EXPECT_TRUE(scenario::fs::exists(dir.path() / "zindle.txt"));
}

TEST_F(MenuScenario, ListsMoreThanFiveThousandFiveHundredPrograms)
{
    for (int i = 0; i < 5600; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "g%04d", i);
        dir.program(name);
    }
    SimResult r = run("key up\n");
    EXPECT_EQ(spokenAfterStart(r), (Lines{"speak1 g5599"})) << r.text();
}

// The order, the names said and what is left out: the whole lower-case file
// names in byte order, so a name and its longer or dotted variants keep their
// order; lower case as text, not ASCII alone (also for the first-letter
// search); and only the menu's own program (zindle, in any case) left out.
TEST_F(MenuScenario, OrderNamesAndWhatIsLeftOut)
{
    struct Case {
        const char* what;
        Lines programs;
        const char* script;
        Lines spoken;
        const char* launched;
    };
    const std::vector<Case> cases = {
        {"whole names in order",
         {"chess.old", "Chess 2", "chess"},
         "key down\nkey down\nkey down\nkey enter\n",
         {"speak1 chess", "speak1 chess 2", "speak1 chess"},
         "launch chess.old"},
        {"only the menu left out",
         {"ZINDLE", "zindle.sh", "Zindle.old", "zindle-sim"},
         "key down\nkey down\nkey down\nkey down\nkey up\nkey enter\n",
         {"speak1 zindle-sim", "speak1 zindle", "speak1 zindle", "speak1 exit", "speak1 zindle"},
         "launch zindle.sh"},
        {"lower case beyond ASCII",
         {"Éclair", "İSTANBUL.run", "ΩMEGA"},
         "key down\nkey down\nkey down\nkey esc\nkey i\nkey enter\n",
         {"speak1 istanbul", "speak1 éclair", "speak1 ωmega", "speak1 exit", "speak1 istanbul"},
         "launch İSTANBUL.run"},
    };
    for (const Case& c : cases) {
        ScratchDir folder;
        scenario::fs::copy_file(dir.path() / "zindle1.wav", folder.path() / "zindle1.wav");
        for (const std::string& name : c.programs) folder.program(name);
        SimResult r = scenario::runSim(ZINDLE_SIM, "--dir '" + folder.path().string() + "'", c.script, folder.path());
        EXPECT_EQ(spokenAfterStart(r), c.spoken) << c.what << "\n" << r.text();
        EXPECT_TRUE(r.has(c.launched)) << c.what << "\n" << r.text();
    }
}

// A program that cannot be started (here its interpreter is missing) is
// reported, and the menu stays on it, with its music back for F12.
TEST_F(MenuScenario, AProgramThatCannotBeStartedIsReportedAndTheMenuStays)
{
    dir.write("broken", "#!/no/such/interpreter\n");
    chmod((dir.path() / "broken").c_str(), 0755);
    dir.program("good");
    SimResult r = run("key down\nkey enter\nkey f12\nkey n\nkey y\nkey down\nkey enter\n");
    const Lines spoken = spokenAfterStart(r);
    ASSERT_GE(spoken.size(), 2u) << r.text();
    EXPECT_EQ(Lines(spoken.begin(), spoken.begin() + 2),
              (Lines{"speak1 broken", "speak1 sorry, broken could not be started"}))
        << r.text();
    EXPECT_EQ(spoken.back(), "speak1 good") << r.text();
    EXPECT_FALSE(r.has("launch broken"));
    const Lines all = r.events();
    const auto sorry = std::find(all.begin(), all.end(), "speak1 sorry, broken could not be started");
    EXPECT_NE(std::find(sorry, all.end(), "play zindle1.wav loop 22051 0"), all.end()) << r.text();
    EXPECT_EQ(Lines(all.end() - 2, all.end()), (Lines{"launch good", "end"})) << r.text();
}

// A termination signal ends the menu at once, wherever it waits: nothing more
// is said or started, and a setting being changed is not written.
TEST_F(MenuScenario, ASignalEndsTheMenuAtOnce)
{
    dir.program("alpha");
    struct Case {
        const char* where;
        const char* script;
    };
    for (const Case& c : {Case{"main loop", "key down\nsignal\nkey enter\n"},
                          Case{"rate setting", "key ctrl\nkey up\nsignal\nkey enter\n"},
                          Case{"voice choice", "key f12\nkey n\nsignal\nkey y\n"}}) {
        ScratchDir documents;
        SimResult r = run(c.script, "--documents '" + documents.path().string() + "'");
        EXPECT_EQ(r.exitCode, 0) << c.where << "\n" << r.text();
        const Lines all = r.events();
        ASSERT_GE(all.size(), 2u) << c.where;
        EXPECT_EQ(Lines(all.end() - 2, all.end()), (Lines{"signal", "end"})) << c.where << "\n" << r.text();
        EXPECT_FALSE(r.has("launch alpha")) << c.where;
        EXPECT_FALSE(scenario::fs::exists(documents.path() / "corvanworks" / "zindle.cfg")) << c.where;
    }
}

// Told to end while it says goodbye on the exit entry: the menu ends at
// once, the rest of its goodbye unsaid; nothing is started.
TEST_F(MenuScenario, ASignalDuringTheGoodbyeEndsAtOnce)
{
    dir.program("alpha");
    SimResult r = run("key enter\nwait 0.5\nsignal!\n");
    EXPECT_EQ(r.exitCode, 0) << r.text();
    const Lines all = r.events();
    const auto thanks = std::find(all.begin(), all.end(), "speak0 Thank you for playing Corvanworks games");
    ASSERT_NE(thanks, all.end()) << r.text();
    EXPECT_EQ(Lines(thanks, all.end()), (Lines{"speak0 Thank you for playing Corvanworks games", "signal", "end"}))
        << r.text();
    EXPECT_NEAR(r.timeOf("signal") - r.timeOf("speak0 Thank you for playing Corvanworks games"), 0.5, 0.002);
    EXPECT_EQ(r.timeOf("end"), r.timeOf("signal")) << r.text();
}

// Control or F12 in the first moments, before the data folder is known
// (while the data folder is looked for, or the damaged-sound message is
// said), changes the setting but writes no file: not at the root of the
// file system, not anywhere else.
TEST_F(MenuScenario, SettingsChangedBeforeTheDataFolderIsKnownAreNotWritten)
{
    if (scenario::fs::exists("/zindle.cfg")) GTEST_SKIP() << "/zindle.cfg is there already";
    ScratchDir documents;
    struct Case {
        const char* where;
        bool damagedMusic;
        const char* script;
    };
    const std::string music = dir.read("zindle1.wav");
    for (const Case& c : {Case{"looking for the data folder", false, "key! ctrl\nkey up\nkey enter\n"},
                          Case{"saying the sound files are damaged", true, "wait 1\nkey! ctrl\nkey up\nkey enter\n"},
                          Case{"voice choice", false, "key! f12\nkey y\n"}}) {
        dir.write("zindle1.wav", c.damagedMusic ? music.substr(1) : music);
        SimResult r = run(c.script, "--documents '" + documents.path().string() + "'");
        const bool atRoot = scenario::fs::exists("/zindle.cfg");
        scenario::fs::remove("/zindle.cfg");
        EXPECT_FALSE(atRoot) << c.where << "\n" << r.text();
        EXPECT_TRUE(r.has("key 17") || r.has("key 123")) << c.where << "\n" << r.text();
        EXPECT_FALSE(scenario::fs::exists(documents.path() / "corvanworks" / "zindle.cfg")) << c.where;
        EXPECT_FALSE(scenario::fs::exists(dir.path() / "zindle.cfg")) << c.where;
    }
}

// A documents folder the menu may not write to is as good as none: its
// files go to the current directory.
TEST_F(MenuScenario, AnUnwritableDocumentsFolderLeavesTheFilesInTheCurrentDirectory)
{
    ScratchDir documents;
    const std::string options =
        "--voices 1 --documents '" + documents.path().string() + "' --unwritable '" + documents.path().string() + "'";
    SimResult r = run("key f12\n", options);
    EXPECT_EQ(dir.read("zindle.cfg"), " 0\r\n 0\r\n") << r.text();
    EXPECT_TRUE(scenario::fs::exists(dir.path() / "zindle.txt"));
    EXPECT_TRUE(scenario::fs::is_empty(documents.path()));
}

// Settings files that are not regular files, or are huge, neither hang nor
// flood the menu: only the head of a regular file is read.
TEST_F(MenuScenario, OnlyTheHeadOfARegularSettingsFileIsRead)
{
    ASSERT_EQ(mkfifo((dir.path() / "zindle.cfg").c_str(), 0644), 0);
    SimResult fifo = run("");
    EXPECT_EQ(fifo.exitCode, 3) << fifo.text();
    EXPECT_TRUE(fifo.has("speak1 exit")) << fifo.text();
    scenario::fs::remove(dir.path() / "zindle.cfg");

    // An endless device of the test's own behind a link, where one can be
    // made (only root may).
    const auto device = dir.path() / "zero-device";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) {
        scenario::fs::create_symlink(device, dir.path() / "zindle.cfg");
        SimResult zero = run("");
        EXPECT_TRUE(zero.has("speak1 exit")) << zero.text();
        scenario::fs::remove(dir.path() / "zindle.cfg");
        scenario::fs::remove(device);
    }

    {
        std::ofstream big(dir.path() / "zindle.cfg", std::ios::binary);
        big << " 2\r\n 7\r\n";
        big.seekp(300LL * 1024 * 1024);
        big << "end";
    }
    SimResult huge = run("");
    EXPECT_TRUE(huge.has("voice 2") && huge.has("rate 7")) << huge.text();
}

}  // namespace
