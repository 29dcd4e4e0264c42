// The shared main of the sim programs: options, script sources, exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/Files.h"
#include "platform/sim/SimMain.h"
#include "testkit/ScratchFolder.h"
#include "tests/platform/sim/SimTestSupport.h"

namespace {

using platform::kForever;
using platform::sim::parseCommandLine;
using platform::sim::SimError;

// Tests the start of a sim program on two levels: the parsing of its arguments, and whole runs
// with their exit code, trace and messages. The parsing tests hand a list straight to
// parseCommandLine and read the options, or the error text through usageErrorOf, which gives ""
// when nothing is thrown. The fixture's tests go through run, which builds an argv, passes the
// script as standard input and leaves the trace in out and the messages in err. Where the program
// is hello, its five spoken characters take 0.3 seconds of virtual time, so the first key shows up
// at 0.300.
std::string usageErrorOf(const std::vector<std::string>& args)
{
    return simtest::simErrorOf([&] { parseCommandLine(args); });
}

TEST(SimCommandLine, Defaults)
{
    auto cl = parseCommandLine({});
    EXPECT_EQ(cl.scriptFile, "");
    EXPECT_EQ(cl.dir, "");
    EXPECT_EQ(cl.options.documentsFolder, "");
    EXPECT_EQ(cl.options.voices, 3);
    // Noon: 12 * 3600 seconds after midnight.
    EXPECT_EQ(cl.options.startSecondOfDay, 43200);
    EXPECT_EQ(cl.options.startMonth, 1);
    EXPECT_EQ(cl.options.startDay, 1);
    EXPECT_EQ(cl.options.startYear, 2027);
    EXPECT_FALSE(cl.options.interactive);
}

TEST(SimCommandLine, EveryOption)
{
    // A value may be the next argument, as here, or follow an equals sign, as in the last two
    // checks. 2028 is a leap year, so its 29 February is accepted.
    auto cl = parseCommandLine({"--script", "s.txt", "--dir", "game", "--documents", "docs", "--voices", "0", "--clock",
                                "23:59:30", "--date", "02-29-2028", "--interactive"});
    EXPECT_EQ(cl.scriptFile, "s.txt");
    EXPECT_EQ(cl.dir, "game");
    EXPECT_EQ(cl.options.documentsFolder, "docs");
    EXPECT_EQ(cl.options.voices, 0);
    // 23 * 3600 + 59 * 60 + 30 = 86370.
    EXPECT_EQ(cl.options.startSecondOfDay, 86370);
    EXPECT_EQ(cl.options.startMonth, 2);
    EXPECT_EQ(cl.options.startDay, 29);
    EXPECT_EQ(cl.options.startYear, 2028);
    EXPECT_TRUE(cl.options.interactive);
    // The later option wins: --no-documents clears the folder that was set just before it.
    EXPECT_EQ(parseCommandLine({"--documents=d", "--no-documents"}).options.documentsFolder, "");
    EXPECT_EQ(parseCommandLine({"--voices=12"}).options.voices, 12);
}

TEST(SimCommandLine, UnwritableAndFullFoldersMayBeGivenOften)
{
    // Repeated folders are collected in the order given, whichever way the value is written, and
    // the two kinds are kept in separate lists.
    auto cl = parseCommandLine({"--unwritable", "a", "--disk-full=b", "--unwritable=c"});
    EXPECT_EQ(cl.options.unwritableFolders, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(cl.options.diskFullFolders, (std::vector<std::string>{"b"}));
    // No value at all and an empty value are different errors, each with its own text.
    EXPECT_EQ(usageErrorOf({"--disk-full"}), "--disk-full needs a value");
    EXPECT_EQ(usageErrorOf({"--unwritable="}), "--unwritable needs a folder");
}

TEST(SimCommandLine, BrailleIsOffUnlessAsked)
{
    EXPECT_FALSE(parseCommandLine({}).options.braille);
    EXPECT_TRUE(parseCommandLine({"--braille"}).options.braille);
    EXPECT_EQ(usageErrorOf({"--braille=yes"}), "--braille takes no value");
}

TEST(SimCommandLine, UsageErrors)
{
    EXPECT_EQ(usageErrorOf({"--fast"}), "unknown option '--fast'");
    EXPECT_EQ(usageErrorOf({"script.txt"}), "unknown option 'script.txt'");
    EXPECT_EQ(usageErrorOf({"--script"}), "--script needs a value");
    // From here on only the presence of an error is checked, not its wording.
    EXPECT_NE(usageErrorOf({"--voices", "-1"}), "");
    EXPECT_NE(usageErrorOf({"--voices", "x"}), "");
    // Hour 24 is out of range, and a clock without seconds is incomplete.
    EXPECT_NE(usageErrorOf({"--clock", "24:00:00"}), "");
    EXPECT_NE(usageErrorOf({"--clock", "12:00"}), "");
    // 2027 has no 29 February, so the day is checked against the year. The next check gives a real
    // day in year-first order, which is refused too.
    EXPECT_NE(usageErrorOf({"--date", "02-29-2027"}), "");
    EXPECT_NE(usageErrorOf({"--date", "2027-01-01"}), "");
    EXPECT_NE(usageErrorOf({"--interactive=1"}), "");
}

class SimMainTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(tmp + "/game"); }

    // Runs the program as main would. args is taken by value because argv needs writable
    // characters that live as long as the call.
    int run(std::vector<std::string> args, const std::string& stdinText,
            const std::function<void(platform::Platform&)>& program)
    {
        // The name goes in before the pointers are taken, since inserting later could move the
        // strings and leave argv dangling.
        args.insert(args.begin(), "/usr/bin/zindle-sim");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        // argv ends with a null pointer as in a real main, but argc counts only the strings.
        argv.push_back(nullptr);
        std::istringstream in(stdinText);
        // A test may call run several times, so each run starts with empty streams and the checks
        // see its output alone.
        out.str("");
        err.str("");
        return platform::sim::runSimProgram(static_cast<int>(args.size()), argv.data(), program, in, out, err);
    }

    // The programs move into --dir; the folder goes once the test has left it.
    testkit::ScratchFolder scratch{"simmain"};
    // Members are destroyed in reverse order, so this one goes before scratch does. Declaring it
    // above scratch would turn that round.
    testkit::InFolder back{std::filesystem::current_path()};
    const std::string tmp = scratch.str();
    std::ostringstream out;
    std::ostringstream err;
};

// A tiny program: says hello and waits for Enter, then asks for one draw.
void hello(platform::Platform& p)
{
    // Holds the code of the latest key. Any key but Enter, which is 13, only sends the loop back
    // to waiting.
    int last = 0;
    p.window().setHandlers({[&](int code) { last = code; }, nullptr});
    p.speech().speak("hello", 1);
    while (last != 13) p.window().waitForInput(kForever);
    p.random().draw(1, 3);
}

TEST_F(SimMainTest, AProgramThatReturnsEndsWithEndAndCodeZero)
{
    // Key a (65) does not end the loop, Enter does, and the draw line then supplies the 2 that the
    // draw returns.
    EXPECT_EQ(run({}, "key a\nkey enter\ndraw 2\n", hello), 0);
    EXPECT_EQ(out.str(), "0.000 speak1 hello\n0.300 key 65\n0.300 key 13\n0.300 draw 2\n0.300 end\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(SimMainTest, AScriptThatRunsOutEndsWithEndScriptAndCodeThree)
{
    // After key a the program still waits for Enter with no line left, so the run is ended for it.
    EXPECT_EQ(run({}, "key a\n", hello), 3);
    EXPECT_EQ(out.str(), "0.000 speak1 hello\n0.300 key 65\n0.300 end script\n");
}

TEST_F(SimMainTest, ScriptAndUsageErrorsGiveCodeTwo)
{
    EXPECT_EQ(run({}, "key a\nkey nothing\n", hello), 2);
    // The bad line is the second, yet not even the greeting was traced: the whole script is parsed
    // before the program starts.
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "zindle-sim: script line 2: unknown key name 'nothing'\n");

    EXPECT_EQ(run({"--bogus"}, "", hello), 2);
    EXPECT_NE(err.str().find("zindle-sim: unknown option '--bogus'"), std::string::npos);
    EXPECT_NE(err.str().find("usage: zindle-sim"), std::string::npos);

    EXPECT_EQ(run({"--script", tmp + "/missing.txt"}, "", hello), 2);
    EXPECT_NE(err.str().find("cannot read the script"), std::string::npos);

    EXPECT_EQ(run({"--dir", tmp + "/nowhere"}, "", hello), 2);
    EXPECT_NE(err.str().find("cannot change to the folder"), std::string::npos);

    // This script parses well. The 9 is found wrong only when hello asks for a draw from 1 to 3,
    // and the code is still 2.
    EXPECT_EQ(run({}, "key enter\ndraw 9\n", hello), 2);
    EXPECT_EQ(err.str(), "zindle-sim: script line 2: draw 9 is outside the draw's range 1 to 3\n");
}

// A script that cannot be read, or a documents folder that is not there, is
// a mistake in the test, not an empty script or a documents folder to make.
TEST_F(SimMainTest, UnreadableScriptsAndMissingDocumentsAreErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The unnamed stream closes at the end of this statement, so the text is written before the
    // mode is taken away.
    std::ofstream(tmp + "/locked.txt") << "key enter\n";
    chmod((tmp + "/locked.txt").c_str(), 0);
    std::vector<Case> cases = {
        {{"--script", tmp + "/game"}, "zindle-sim: cannot read the script '" + tmp + "/game': it is a folder\n"},
        {{"--script", tmp + "/game", "--interactive"},
         "zindle-sim: cannot read the script '" + tmp + "/game': it is a folder\n"},
        // A file whose reading fails (as root, no file is unreadable by its mode).
        {{"--script", "/proc/self/mem"}, "zindle-sim: cannot read the script '/proc/self/mem'\n"},
        {{"--documents", tmp + "/nowhere"}, "zindle-sim: the documents folder '" + tmp + "/nowhere' does not exist\n"},
        {{"--documents", tmp + "/locked.txt"},
         "zindle-sim: the documents folder '" + tmp + "/locked.txt' does not exist\n"},
    };
    // Root may read a file whatever its mode, so this case would not fail for that user.
    if (geteuid() != 0)
        cases.push_back(
            {{"--script", tmp + "/locked.txt"}, "zindle-sim: cannot read the script '" + tmp + "/locked.txt'\n"});
    for (const Case& c : cases) {
        bool ran = false;
        // Standard input holds a valid script, so a run that fell back to it would not give 2. The
        // label is the second argument, so a case needs at least two.
        EXPECT_EQ(run(c.args, "key enter\n", [&](platform::Platform&) { ran = true; }), 2) << c.args[1];
        EXPECT_EQ(err.str(), c.message);
        EXPECT_FALSE(ran) << c.args[1];
    }
}

// A program ends on a signal by catching Terminated; one that lets it escape
// has a fault, and the exit code says so.
TEST_F(SimMainTest, ASignalEndsTheProgramThatCatchesIt)
{
    // Builds both variants from one body. The flag is copied into the inner lambda, which outlives
    // this call.
    auto program = [](bool catches) {
        return [catches](platform::Platform& p) {
            try {
                hello(p);
            } catch (const platform::Terminated&) {
                if (!catches) throw;
            }
        };
    };
    EXPECT_EQ(run({}, "signal\n", program(true)), 0);
    EXPECT_EQ(out.str(), "0.000 speak1 hello\n0.300 signal\n0.300 end\n");
    // The same signal rethrown gives 1, the code of a failed program, rather than the 2 of a bad
    // script or option.
    EXPECT_EQ(run({}, "signal\n", program(false)), 1);
    EXPECT_EQ(err.str(), "zindle-sim: the program did not end on the termination signal\n");
}

TEST_F(SimMainTest, HelpNamesTheNewOptionsAndTheSignalCommand)
{
    // Help counts as success, and its text goes to the error stream.
    EXPECT_EQ(run({"--help"}, "", [](platform::Platform&) {}), 0);
    for (const char* word : {"--unwritable DIR", "--disk-full DIR", "--braille", "signal"})
        EXPECT_NE(err.str().find(word), std::string::npos) << word;
}

TEST_F(SimMainTest, DirBecomesTheCurrentDirectoryAndPathsAreAbsolute)
{
    // The relative names below are meant from this folder. script.txt lies here and not in game,
    // so the run succeeds only if the move to --dir does not change where the script is looked
    // for.
    platform::files::changeDirectory(tmp);
    std::filesystem::create_directory(tmp + "/docs");
    {
        std::ofstream s(tmp + "/script.txt");
        s << "key enter\n";
    }
    std::string seenCwd, seenProgram, seenDocs;
    int code = run({"--script", "script.txt", "--dir", "game", "--documents", "docs/", "--voices", "5"}, "",
                   [&](platform::Platform& p) {
                       // Recorded while the program runs, since this is the view that --dir and
                       // --documents must shape.
                       seenCwd = platform::files::currentDirectory();
                       seenProgram = p.system().programFolder();
                       seenDocs = p.system().documentsFolder();
                       EXPECT_EQ(p.speech().voiceCount(), 5);
                       hello(p);
                   });
    EXPECT_EQ(code, 0);
    // canonical resolves symbolic links, so the comparison holds even if the scratch folder is
    // reached through one. The documents path must also have lost its trailing slash.
    const std::string game = std::filesystem::canonical(tmp + "/game").string();
    EXPECT_EQ(seenCwd, game);
    EXPECT_EQ(seenProgram, game);
    EXPECT_EQ(seenDocs, std::filesystem::canonical(tmp).string() + "/docs");
}

TEST_F(SimMainTest, ClockAndDateOptionsReachTheProgram)
{
    double timeOfDay = 0;
    std::string date;
    EXPECT_EQ(run({"--clock", "23:59:59", "--date", "12-31-2026"}, "",
                  [&](platform::Platform& p) {
                      // A wait with a limit runs its full two seconds on an empty script and does
                      // not end the run with code 3. One second reaches midnight and one more
                      // gives 1.0, on the first day of the next year.
                      p.window().waitEvents(2.0);
                      timeOfDay = p.clock().timeOfDay();
                      date = p.clock().date();
                  }),
              0);
    EXPECT_DOUBLE_EQ(timeOfDay, 1.0);
    EXPECT_EQ(date, "01-01-2027");
    EXPECT_EQ(out.str(), "2.000 end\n");
}

TEST_F(SimMainTest, InteractiveReadsStandardInputAsItGoes)
{
    // The draw line after the last key is never read: the draw comes from the
    // generator.
    EXPECT_EQ(run({"--interactive"}, "key enter\ndraw 4\n", hello), 0);
    // rfind from position 0 tests for a prefix. The drawn number is left out because the generator
    // chooses it.
    EXPECT_EQ(out.str().rfind("0.000 speak1 hello\n0.000 need\n0.300 key 13\n0.300 draw ", 0), 0u);
    // 4 lies outside the range 1 to 3, so it could come only from the script line.
    EXPECT_EQ(out.str().find("draw 4"), std::string::npos);
}

TEST_F(SimMainTest, InteractiveDrawBeforeTheKeyThatLeadsToIt)
{
    // Each line read costs one need. The draw line does not satisfy the key wait, so a second is
    // asked for, and the 3 is kept until hello draws.
    EXPECT_EQ(run({"--interactive"}, "draw 3\nkey enter\n", hello), 0);
    EXPECT_EQ(out.str(), "0.000 speak1 hello\n0.000 need\n0.000 need\n0.300 key 13\n0.300 draw 3\n0.300 end\n");
}

TEST_F(SimMainTest, AProgramExceptionGivesCodeOne)
{
    // The program throws before it waits for anything, so the empty script plays no part. The
    // exception's text ends up in the message.
    EXPECT_EQ(run({}, "", [](platform::Platform&) { throw std::runtime_error("boom"); }), 1);
    EXPECT_EQ(err.str(), "zindle-sim: the program failed: boom\n");
}

}  // namespace
