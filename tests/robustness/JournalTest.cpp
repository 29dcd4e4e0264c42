// The journal of taken inputs: seeded whole games played by the automatic
// player through vorra-sim's --journal-out, each session replayed with
// --replay from the data folder it started with, give the same trace, the
// same journal again and the same files; and damaged journals are refused
// with a message, never a crash or a hang.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board_game/Game.h"
#include "game_menu/Menu.h"
#include "platform/Journal.h"
#include "platform/sim/SimMain.h"
#include "testkit/AutoPlayer.h"
#include "testkit/TeeBuf.h"
#include "testkit/ChildProcess.h"
#include "testkit/FileText.h"
#include "testkit/GameFolder.h"

namespace {

namespace fs = std::filesystem;

using testkit::TeeBuf;

using FolderFiles = std::map<std::string, std::string>;

// Maps the name of each regular file directly in the folder to its bytes. Subfolders are skipped
// and times are not kept, so two snapshots are equal when names and contents are. A file that
// cannot be read goes in as "?", which keeps its name in the comparison.
FolderFiles filesOf(const fs::path& folder)
{
    FolderFiles out;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.is_regular_file()) out[e.path().filename().string()] = testkit::readFile(e.path()).value_or("?");
    }
    return out;
}

// Puts a folder back to a snapshot from filesOf. Everything in it goes first, subfolders included,
// so a file that a session added does not survive into the next run. Subfolders are not made
// again, as the snapshot holds none.
void restore(const fs::path& folder, const FolderFiles& files)
{
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    for (const auto& [name, bytes] : files) testkit::writeFile(folder / name, bytes);
}

// The trace without `need`, which only an interactive sim writes (where it
// read its input); for a game of keys after `wait`, without the times too:
// on replay each key comes at once, not after its wait.
std::string comparable(const std::string& trace, bool withTimes)
{
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // The time is whatever stands before the first space: "7 speak0 hello" gives the event
        // "speak0 hello". A line without a space counts as an event as a whole.
        const std::size_t space = line.find(' ');
        const std::string event = space == std::string::npos ? line : line.substr(space + 1);
        if (event == "need") continue;
        out += (withTimes ? line : event) + "\n";
    }
    return out;
}

// What one run of the sim gave, filled by runSim in this process and by runChild from a child's
// exit and output files.
struct SimRun {
    // Stays -1 when a child had to be killed, a value that matches none of the exit codes the
    // tests expect.
    int code = -1;
    // Empty when runSim was given a traceOut, because the trace then goes to that stream instead.
    std::string trace;
    std::string errors;
};

// Runs a program on the simulated platform inside the test process. args is taken by value because
// argv needs writable strings that the function owns.
SimRun runSim(const std::function<void(platform::Platform&)>& program, std::vector<std::string> args, std::istream& in,
              std::ostream* traceOut = nullptr)
{
    // The program name must be in place before argv is built: argv points into the strings of
    // args, so adding to args afterwards could leave those pointers dangling.
    args.insert(args.begin(), "sim");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out;
    std::ostringstream err;
    SimRun run;
    run.code = platform::sim::runSimProgram(static_cast<int>(argv.size()), argv.data(), program, in,
                                            traceOut ? *traceOut : out, err);
    run.trace = out.str();
    run.errors = err.str();
    return run;
}

// The make-up of one game in the seeded test; the test hands these values on to the automatic
// player.
struct GameKind {
    int people;
    bool computer;
    int stray;      // keys nobody expects, in a hundred
    int saves;      // saves at a turn's end, in a hundred
    int standings;  // where they stand asked, in a hundred
    double brisk;   // answers this long after the question began (a `wait`, then `key!`); negative: none
};

// Each session is played live with a journal, with the data folder's files noted before and after.
// The folder is then set back, the journal replayed, and exit code, trace, journal and files are
// compared. The next session starts from the files the live one left, which is how a saved game
// gets resumed.
TEST(Journal, SeededWholeGamesReplayToTheSameTraceJournalAndFiles)
{
    // A session that hangs ends the test (ctest's time limit is its bound too).
    alarm(280);
    testkit::GameFolder folder(PROGRAM_DIR, "journal");
    testkit::InFolder here(folder.root());
    const std::string root = folder.root().string();
    const std::string docs = folder.documents().string();
    // Both journals lie outside the data folder: restore empties that folder before the replay,
    // which still has to read this one, and filesOf would otherwise count them as game files.
    const std::string journal = (folder.root() / "game.journal").string();
    const std::string again = (folder.root() / "again.journal").string();
    const char* const names[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Flo", "Gus", "Ivo", "Jo"};

    std::vector<GameKind> games;
    for (int game = 1; game <= 22; ++game) {
        // Runs from 1 to 9 and starts over, so it never asks for more than the nine names above:
        // game 9 has nine people, game 10 one, game 22 four.
        const int people = 1 + (game - 1) % 9;
        // A person alone always gets the computer as an opponent; otherwise it joins the even
        // games. The other habits come at different intervals so that they mix: game 12 has three
        // people and the computer, 8 stray keys in a hundred, 10 questions about the standings and
        // no brisk answers.
        games.push_back({people, people == 1 || game % 2 == 0, game % 3 == 0 ? 8 : 3, 4, game % 4 == 0 ? 10 : 0,
                         game % 5 == 0 ? 0.7 : -1});
    }
    // A fixed seed makes the same games come up on each run. A session draws twice, first for the
    // player and then for the sim, so an added draw or a changed order gives all later sessions
    // other games.
    std::mt19937 random(20270103);
    int sessions = 0;
    int resumed = 0;
    int strayKeys = 0;
    for (std::size_t g = 0; g < games.size(); ++g) {
        const GameKind& kind = games[g];
        // A game may be spread over several sessions by saving; the bound of 30 keeps one that
        // goes on saving from running without end.
        for (int session = 0; session < 30; ++session) {
            SCOPED_TRACE("game " + std::to_string(g + 1) + " session " + std::to_string(session + 1));
            const FolderFiles before = filesOf(folder.data());
            // A saved game file of 4 bytes or fewer counts as holding no game to resume. The check
            // that ends the session loop uses the same limit, and the two must agree.
            if (before.count("vorra.sav") && before.at("vorra.sav").size() > 4) ++resumed;
            testkit::AutoPlayer player({.names = std::vector<std::string>(names, names + kind.people),
                                        .computer = kind.computer,
                                        .seed = static_cast<std::uint32_t>(random()),
                                        .strayKeyPercent = kind.stray,
                                        .savePercent = kind.saves,
                                        .statusPercent = kind.standings,
                                        .answerAfterSeconds = kind.brisk});
            std::string trace;
            // The player needs the trace as it is written, to know what to answer, while the
            // comparison needs all of it afterwards, so the output goes to both.
            TeeBuf tee(*player.trace().rdbuf(), trace);
            std::ostream out(&tee);
            // Streams swallow an exception thrown in their buffer and merely set badbit. With this
            // mask it is thrown on, so trouble in the player ends the run instead of quietly
            // cutting off its trace.
            out.exceptions(std::ios::badbit);
            char seed[20];
            // Eight digits of chance and four of the session number make 12 hex digits, within the
            // 32 that --seed takes.
            std::snprintf(seed, sizeof seed, "%08x%04x", static_cast<unsigned>(random()), session);
            char clock[12];
            // Spreads the starting times over the day without drawing from random. For g = 1 and
            // session = 2 it is 7919 + 209458 = 217377, which leaves 44577 after whole days:
            // 12:22:57.
            const int second = static_cast<int>((g * 7919 + static_cast<std::size_t>(session) * 104729) % 86400);
            std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
            const SimRun first = runSim(game::run,
                                        {"--dir", root, "--documents", docs, "--interactive", "--seed", seed, "--clock",
                                         clock, "--journal-out", journal},
                                        player.input(), &out);
            // Code 3 means that the input ran out before the program ended; such a session must
            // replay as faithfully as a finished one.
            ASSERT_TRUE(first.code == 0 || first.code == 3) << first.errors;
            ++sessions;
            strayKeys += player.strayKeys();
            const FolderFiles after = filesOf(folder.data());

            // The replay has to find the saved game and settings that the live session found, not
            // those it wrote.
            restore(folder.data(), before);
            // The keys come from the journal, and so do the seed and the clock, which is why
            // neither is passed to the replay.
            std::istringstream nothing;
            const SimRun replay = runSim(
                game::run, {"--dir", root, "--documents", docs, "--replay", journal, "--journal-out", again}, nothing);
            EXPECT_EQ(replay.code, first.code) << replay.errors;
            // Times are compared unless the player answered after waits, since a replay does not
            // wait before those keys.
            EXPECT_EQ(comparable(replay.trace, kind.brisk < 0), comparable(trace, kind.brisk < 0));
            EXPECT_EQ(testkit::readFile(again), testkit::readFile(journal));
            EXPECT_EQ(filesOf(folder.data()), after);
            // The EXPECT checks do not stop the test by themselves. Leaving here keeps one
            // difference from being reported again by the sessions that build on it.
            if (testing::Test::HasFailure()) return;
            restore(folder.data(), after);

            if (player.gaveUp() || first.code != 0) break;
            if (!after.count("vorra.sav") || after.at("vorra.sav").size() <= 4) break;  // the game ended
        }
    }
    // The games were what they were meant to be: saved and resumed, with stray keys.
    EXPECT_GE(sessions, 22);
    // Without these counts the test could pass while no game was ever resumed or no stray key
    // pressed.
    EXPECT_GT(resumed, 0);
    EXPECT_GT(strayKeys, 0);
}

// Scripted sessions of what the automatic player never does: keys typed
// ahead over speech (`key!`), the settings keys at the setup, a close, the
// termination signal during play and over the last words, and zindle-sim's
// menu.
TEST(Journal, ScriptedSessionsReplayToTheSameTrace)
{
    testkit::GameFolder folder(PROGRAM_DIR, "journal");
    // copy_file fails when the target exists, so this works as long as GameFolder does not lay out
    // this sound itself.
    fs::copy_file(fs::path(PROGRAM_DIR) / "zindle1.wav", folder.root() / "zindle1.wav");
    const std::string root = folder.root().string();
    const std::string docs = folder.documents().string();
    const std::string journal = root + "/session.journal";
    // Shared by the first two cases, which append their own lines directly; it must therefore end
    // with a newline.
    const std::string setup =
        "key! space\nkey! space\nkey f3\nkey n\nkey f12\nkey n\nkey y\nkey n\nkey 2\nkey y\nkey y\n"
        "type Ann\nkey enter\nkey y\nkey y\nkey n\nkey y\n"
        "type Bob\nkey! enter\nkey! n\ntype Bo\nkey backspace\nkey enter\nkey y\nkey n\nkey y\n";
    struct Case {
        const char* name;
        std::function<void(platform::Platform&)> program;
        std::string script;
    };
    const std::vector<Case> cases = {
        {"typed ahead and the settings", game::run,
         setup + "key y\nkey space\nkey! end\nkey! f2\nkey space\nkey ctrl\nkey down\nkey enter\nkey space\n"
                 "key esc\nkey s\n"},
        {"a close and the signal in play", game::run, setup + "key y\nkey space\nclose\nkey space\nsignal\n"},
        {"the signal over the last words", game::run, "key space\nkey n\nkey n\nkey esc\nkey e\nsignal!\n"},
        {"the menu", menu::run, "key down\nkey! down\nkey! up\nkey f1\nclose\nkey ctrl\nkey up\nkey enter\nkey esc\n"},
    };
    // The cases share one folder that is not cleared between them, so each starts with the files
    // left by those before it and their order matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderFiles before = filesOf(folder.data());
        std::istringstream script(c.script);
        // With no --script option, the script is read from the input stream passed here.
        const SimRun first =
            runSim(c.program, {"--dir", root, "--documents", docs, "--seed", "5eed", "--journal-out", journal}, script);
        const FolderFiles after = filesOf(folder.data());
        restore(folder.data(), before);
        std::istringstream nothing;
        const SimRun replay = runSim(c.program, {"--dir", root, "--documents", docs, "--replay", journal}, nothing);
        EXPECT_EQ(replay.code, first.code) << replay.errors;
        // The traces are compared whole, times included: these sessions are not interactive, so
        // there are no `need` lines to take out.
        EXPECT_EQ(replay.trace, first.trace);
        EXPECT_EQ(filesOf(folder.data()), after);
        // A failed case does not end the loop, so the next one gets the live run's files even
        // where the replay wrote others.
        restore(folder.data(), after);
    }
}

// vorra-sim as a child, ended when it runs past its bound.
SimRun runChild(const std::vector<std::string>& args, const fs::path& scratch)
{
    // Output goes to files rather than pipes, so the child cannot block on a full pipe while this
    // function merely polls for its end. The names are reused, and O_TRUNC clears what the run
    // before wrote.
    const std::string errFile = (scratch / "stderr").string();
    const std::string outFile = (scratch / "stdout").string();
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> argv{VORRA_SIM};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = testprocess::spawnChild(argv, {}, out, err);
    close(err);
    close(out);
    SimRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    // With WNOHANG, waitpid gives 0 as long as the child runs, which leaves room to check the
    // deadline between short sleeps.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            testprocess::endChild(pid, SIGKILL);
            // The code is still -1 here, so the caller's check fails and prints this text as the
            // reason.
            run.errors = "(hung)";
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A death by signal becomes 128 plus its number, as in a shell: SIGSEGV (11) gives 139. A
    // crash can thus not pass for the refusal code 2.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.errors = testkit::readFile(errFile).value_or("");
    run.trace = testkit::readFile(outFile).value_or("");
    return run;
}

// Each journal is replayed by a child process, so a crash or a hang shows as a failed case and
// does not take the other cases down with it.
TEST(Journal, DamagedJournalsAreRefusedWithAMessage)
{
    testkit::GameFolder folder(PROGRAM_DIR, "journal");
    const std::string head = "vorra-journal 1\nseed 0000002a\nclock 12:00:00\ndate 01-01-2027\n";
    struct Case {
        const char* name;
        std::string text;
        // Looked for anywhere in the error output, so it may be just a part of the full message.
        const char* message;
    };
    // The binary case gives its length because the text would otherwise end at its first zero
    // byte, and is split after \x7f because the E that follows would be read as another hex digit.
    // The last three cases are well formed and fail only once the program runs and cannot take an
    // entry at its moment.
    const std::vector<Case> cases = {
        {"empty", "", "not a journal: its first line is not 'vorra-journal 1'"},
        {"binary",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\n\xff\xfe",
                     14),
         "not a journal"},
        {"a later version", "vorra-journal 2\nseed 1\nclock 12:00:00\ndate 01-01-2027\n",
         "the journal's version '2' is not known (version 1 is)"},
        {"no date", "vorra-journal 1\nseed 1\nclock 12:00:00\n", "journal line 4: the header's 'date' line is missing"},
        {"a bad seed", "vorra-journal 1\nseed 12g\nclock 12:00:00\ndate 01-01-2027\n",
         "journal line 2: the seed '12g' is not 1 to 32 hex digits"},
        {"a clock that is no time", "vorra-journal 1\nseed 1\nclock 25:00:00\ndate 01-01-2027\n",
         "its clock or date is no time"},
        {"a bad line", head + "1 5 key 32\nnonsense here\n", "journal line 6: 'nonsense here' is not an entry"},
        {"an unknown kind", head + "1 5 press 32\n",
         "journal line 5: the kind 'press' is not key, cut, close or signal"},
        {"a key code too large", head + "1 5 key 300\n",
         "journal line 5: a key needs a virtual-key code from 0 to 255"},
        {"a close with a value", head + "1 5 close 3\n", "journal line 5: a close takes no value"},
        {"a gap in the sequence", head + "1 5 key 32\n3 9 key 32\n",
         "journal line 6: entry 3 where entry 2 comes next (a gap in the sequence)"},
        {"a moment that goes back", head + "1 9 key 32\n2 5 key 32\n",
         "journal line 6: moment 5 comes before the moment of the entry before it"},
        {"a blank line", head + "1 5 key 32\n\n2 9 key 32\n", "journal line 6: '' is not an entry"},
        {"an entry the program never reaches", head + "1 999999 key 32\n",
         "journal entry 1 cannot be taken at its moment 999999: at moment"},
        {"a key over speech where none runs", head + "1 1 key 32 speaking\n",
         "journal entry 1 cannot be taken at its moment 1: the program went on to moment 2 (speech had ended there)"},
        {"inputs after the program has ended", head + "1 1 signal\n2 1 key 32\n",
         "journal entry 2 cannot be taken at its moment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::writeFile(folder.root() / "damaged.journal", c.text);
        const SimRun run = runChild(
            {"--dir", folder.root().string(), "--replay", (folder.root() / "damaged.journal").string()}, folder.root());
        EXPECT_EQ(run.code, 2) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }

    // A huge file is refused unread, a FIFO without opening it to wait.
    SCOPED_TRACE("huge and not a file");
    const fs::path huge = folder.root() / "huge.journal";
    // The limit's worth of digits plus the header is over the limit by the header's length. The
    // header itself is valid, so the size is what gets refused.
    testkit::writeFile(huge, head + std::string(platform::journal::kMaxBytes, '1'));
    SimRun run = runChild({"--dir", folder.root().string(), "--replay", huge.string()}, folder.root());
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.errors.find("the journal is larger than 16 MiB"), std::string::npos) << run.errors;
    const fs::path fifo = folder.root() / "fifo.journal";
    // Opening a FIFO to read blocks until someone opens it to write, and nobody does here. A sim
    // that tried would be killed at runChild's bound and give -1 instead of 2.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    run = runChild({"--dir", folder.root().string(), "--replay", fifo.string()}, folder.root());
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.errors.find("it is not a regular file"), std::string::npos) << run.errors;
    run = runChild({"--dir", folder.root().string(), "--replay", (folder.root() / "none").string()}, folder.root());
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.errors.find("it cannot be read"), std::string::npos) << run.errors;
}

// Each case adds its options to a plain --dir and expects exit code 2 with a message that names
// the trouble.
TEST(Journal, OptionsThatCannotGoTogetherAreRefused)
{
    testkit::GameFolder folder(PROGRAM_DIR, "journal");
    const std::string dir = folder.root().string();
    const std::string forced = dir + "/forced.script";
    const std::string j = dir + "/j";
    // The forced draw stands on the second line, which is where the messages below place it.
    testkit::writeFile(forced, "key space\ndraw 3\nkey n\n");
    testkit::writeFile(j, "vorra-journal 1\nseed clock\nclock 12:00:00\ndate 01-01-2027\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The seed of 33 digits is one past the longest allowed. In the last case the journal's folder
    // does not exist, so the file cannot be created.
    const std::vector<Case> cases = {
        {{"--script", forced, "--journal-out", dir + "/out.journal"},
         "script line 2: draw 3 forces a draw, which a journal does not keep; seed the draws with --seed instead"},
        {{"--interactive", "--script", forced, "--journal-out", dir + "/out.journal"},
         "script line 2: draw 3 forces a draw, which a journal does not keep; seed the draws with --seed instead"},
        {{"--replay", j, "--script", forced}, "--replay takes the keys from the journal"},
        {{"--replay", j, "--interactive"}, "--replay takes the keys from the journal"},
        {{"--replay", j, "--seed", "7"}, "--replay takes the seed, clock and date from the journal's header"},
        {{"--replay", j, "--clock", "10:00:00"}, "--replay takes the seed, clock and date"},
        {{"--seed", "xyz"}, "--seed needs 1 to 32 hex digits, not 'xyz'"},
        {{"--seed", std::string(33, 'a')}, "--seed needs 1 to 32 hex digits"},
        {{"--journal-out", ""}, "--journal-out needs a file name"},
        {{"--journal-out", dir + "/no/such/folder/j"}, "cannot write the journal"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--dir", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The last argument is enough to tell in a failure report which case it was.
        SCOPED_TRACE(args.back());
        const SimRun run = runChild(args, folder.root());
        EXPECT_EQ(run.code, 2) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

}  // namespace
