// Random draws, the clock, the system services, the window's other calls and
// interactive reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SimTestSupport.h"

namespace {

using platform::kForever;
using platform::sim::ScriptEnded;
using platform::sim::SimError;
using platform::sim::SimOptions;
using simtest::ScratchCwd;
using simtest::Sim;

TEST(SimRandom, DrawsComeFromTheQueueInOrderThenFromTheGenerator)
{
    // The key between the two draws does not hold back the second one: draws are taken by draw()
    // alone, independent of how far the keys have come.
    Sim sim("draw 3\nkey a\ndraw 10\n");
    auto& r = sim.platform.random();
    EXPECT_EQ(r.draw(1, 10), 3);
    EXPECT_EQ(r.draw(1, 10), 10);
    // The queue is empty now, so the value comes from the generator. The test knows only its
    // range, and the trace line is built from what came out.
    int v = r.draw(1, 6);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 6);
    EXPECT_EQ(sim.lines(),
              (std::vector<std::string>{"0.000 draw 3", "0.000 draw 10", "0.000 draw " + std::to_string(v)}));
}

TEST(SimRandom, ADrawOutsideTheRangeStopsTheSimNamingBoth)
{
    Sim sim("\ndraw 11\n");
    try {
        // The scripted 11 is neither clamped nor skipped. A script that no longer fits the program
        // stops the run, and the message names the line, the value and the range.
        sim.platform.random().draw(1, 10);
        FAIL();
    } catch (const SimError& e) {
        EXPECT_EQ(e.exitCode(), 2);
        EXPECT_EQ(e.message(), "script line 2: draw 11 is outside the draw's range 1 to 10");
    }
}

TEST(SimRandom, TheGeneratorIsRepeatableAndReseedsFromTheTimeOfDay)
{
    // Makes a new simulation for each call, so two equal sequences can only come from equal seeds.
    auto sequence = [](const std::string& script, bool reseed) {
        Sim sim(script);
        if (reseed) sim.platform.random().reseed();
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(sim.platform.random().draw(0, 1000));
        return v;
    };
    EXPECT_EQ(sequence("", false), sequence("", false));
    EXPECT_EQ(sequence("", false), sequence("", true));  // the start seed is a reseed at the start time

    Sim later("");
    // The clock has moved 1.5 s, so this reseed starts from another time of day and the twenty
    // draws differ from those of a fresh start.
    later.platform.window().waitEvents(1.5);
    later.platform.random().reseed();
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(later.platform.random().draw(0, 1000));
    EXPECT_NE(v, sequence("", false));

    Sim wide("");
    // Both ends belong to the range and the lower one may be negative; a range of a single value,
    // tested below, gives that value.
    for (int i = 0; i < 100; ++i) {
        int x = wide.platform.random().draw(-2, 2);
        EXPECT_GE(x, -2);
        EXPECT_LE(x, 2);
    }
    EXPECT_EQ(wide.platform.random().draw(7, 7), 7);
}

TEST(SimClock, DefaultsToNoonOnTheFirstOfJanuary2027)
{
    Sim sim("");
    // Noon is 12 times 3600 seconds.
    EXPECT_DOUBLE_EQ(sim.platform.clock().timeOfDay(), 43200.0);
    EXPECT_EQ(sim.platform.clock().date(), "01-01-2027");
    EXPECT_DOUBLE_EQ(sim.platform.clock().monotonic(), 0.0);
    // Waiting moves both clocks alike: the time of day goes from 43200 to 43202.25, the monotonic
    // clock from 0 to 2.25.
    sim.platform.window().waitEvents(2.25);
    EXPECT_DOUBLE_EQ(sim.platform.clock().timeOfDay(), 43202.25);
    EXPECT_DOUBLE_EQ(sim.platform.clock().monotonic(), 2.25);
}

TEST(SimClock, WrapsAtMidnightAndTheDateAdvances)
{
    SimOptions o;
    // One second before midnight, 86399. After 2.5 s the sum of 86401.5 wraps to 1.5 and the date
    // moves into the new year, while the monotonic clock goes on without a wrap.
    o.startSecondOfDay = 23 * 3600 + 59 * 60 + 59;
    o.startMonth = 12;
    o.startDay = 31;
    o.startYear = 2026;
    Sim sim("", o);
    EXPECT_EQ(sim.platform.clock().date(), "12-31-2026");
    sim.platform.window().waitEvents(2.5);
    EXPECT_DOUBLE_EQ(sim.platform.clock().timeOfDay(), 1.5);
    EXPECT_EQ(sim.platform.clock().date(), "01-01-2027");
    EXPECT_DOUBLE_EQ(sim.platform.clock().monotonic(), 2.5);

    SimOptions leap;
    leap.startSecondOfDay = 86399;
    leap.startMonth = 2;
    leap.startDay = 28;
    // 2028 is a leap year, so the day after 28 February is the 29th and not 1 March.
    leap.startYear = 2028;
    Sim sim2("", leap);
    sim2.platform.window().waitEvents(1.0);
    EXPECT_EQ(sim2.platform.clock().date(), "02-29-2028");
}

TEST(SimSystem, FoldersLaunchAndEject)
{
    ScratchCwd cwd;
    // The launch is simulated, but it still checks that the program could be started, so one has
    // to exist.
    cwd.program("zindle");
    SimOptions o;
    o.programFolder = "/opt/games";
    o.documentsFolder = "/home/p/Documents";
    Sim sim("", o);
    EXPECT_EQ(sim.platform.system().programFolder(), "/opt/games");
    EXPECT_EQ(sim.platform.system().documentsFolder(), "/home/p/Documents");
    EXPECT_TRUE(sim.platform.system().launch("zindle"));
    sim.platform.system().eject();
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 launch zindle", "0.000 eject"}));
    // Without the option the documents folder is an empty text, which a program must be ready for.
    Sim none("");
    EXPECT_EQ(none.platform.system().documentsFolder(), "");
}

// What the real launch cannot start, the simulated one refuses too, without
// a trace: the program is told and can say so.
TEST(SimSystem, LaunchFailsWhereTheRealOneWould)
{
    ScratchCwd cwd;
    cwd.program("good");
    // This script's first line names an interpreter that does not exist, and the next file has no
    // such line at all. Being present is not enough for either.
    cwd.program("badinterpreter", "#!/no/such/interpreter");
    cwd.program("notascript", "echo hello");
    // Written through a plain stream, so the file has no execute permission although its contents
    // are a proper script.
    std::ofstream(cwd.path / "notexecutable") << "#!/bin/sh\n";
    std::filesystem::create_directory(cwd.path / "folder");
    Sim sim("");
    // A name with a slash is refused as well, even ./good, which leads to the very program that
    // starts by its bare name below.
    for (const char* name :
         {"missing", "badinterpreter", "notascript", "notexecutable", "folder", "", "..", "sub/good", "./good"})
        EXPECT_FALSE(sim.platform.system().launch(name)) << name;
    EXPECT_EQ(sim.lines(), std::vector<std::string>{});
    EXPECT_TRUE(sim.platform.system().launch("good"));
    EXPECT_EQ(sim.lines(), std::vector<std::string>{"0.000 launch good"});
}

TEST(SimWindow, MessageBoxBeepAndShow)
{
    Sim sim("");
    sim.platform.window().show("Vorra");
    // Returns 1 at once and waits for no key. The text is traced; show() above leaves no line.
    EXPECT_EQ(sim.platform.window().messageBox("No voices"), 1);
    sim.platform.window().beep();
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 message No voices", "0.000 beep"}));
}

TEST(SimInteractive, ReadsALineOnlyWhenAKeyWaitFindsNoneLeft)
{
    std::istringstream input("# first\ndraw 4\nwait 1\nkey a\ntype Hi\n");
    SimOptions o;
    o.interactive = true;
    Sim sim("", o, &input);
    // Neither the pump nor the wait after it may ask for input, or an interactive user would be
    // prompted while the program is not ready for a key.
    sim.platform.window().pumpEvents();
    sim.platform.window().waitEvents(0.5);  // no key wait: nothing is read
    EXPECT_TRUE(sim.lines().empty());
    EXPECT_EQ(sim.waitForKey(), 65);
    EXPECT_EQ(sim.platform.random().draw(1, 6), 4);
    EXPECT_EQ(sim.waitForKey(), 16);  // one line gave three keys
    EXPECT_EQ(sim.waitForKey(), 72);
    EXPECT_EQ(sim.waitForKey(), 73);
    EXPECT_THROW(sim.waitForKey(), ScriptEnded);
    // The first key wait asks four times, because the comment, the draw and the wait bring no key.
    // The key then comes at 1.0 and not 1.5, as its wait counts from the start. The last need
    // meets the end of the input.
    EXPECT_EQ(sim.lines(),
              (std::vector<std::string>{"0.500 need", "0.500 need", "0.500 need", "0.500 need", "1.000 key 65",
                                        "1.000 draw 4", "1.000 need", "1.000 key 16", "1.000 key 72", "1.000 key 73",
                                        "1.000 need", "1.000 end script"}));
}

TEST(SimInteractive, AnErrorNamesTheLineRead)
{
    std::istringstream input("key a\nkey nothing\n");
    SimOptions o;
    o.interactive = true;
    Sim sim("", o, &input);
    sim.waitForKey();
    try {
        sim.waitForKey();
        FAIL();
    } catch (const SimError& e) {
        EXPECT_EQ(e.message(), "script line 2: unknown key name 'nothing'");
    }
}

TEST(SimInteractive, AfterTheEndOfInputNoMoreNeed)
{
    std::istringstream input("");
    SimOptions o;
    o.interactive = true;
    Sim sim("", o, &input);
    sim.platform.window().waitForInput(1.0);
    // The first wait met the end of the input, and the simulation remembers it: this one asks for
    // nothing. Both have a timeout, so they simply end and the script's end is not raised.
    sim.platform.window().waitForInput(1.0);
    EXPECT_EQ(sim.lines(), (std::vector<std::string>{"0.000 need"}));
}

// Counts the flushes of the trace.
class CountingBuf : public std::stringbuf {
public:
    int syncs = 0;

protected:
    // Flushing an ostream reaches its buffer through sync(), so counting here counts the flushes.
    int sync() override
    {
        ++syncs;
        return std::stringbuf::sync();
    }
};

TEST(SimInteractive, TheTraceIsFlushedAfterEveryLine)
{
    std::istringstream input("key a\n");
    SimOptions o;
    o.interactive = true;
    CountingBuf buf;
    std::ostream trace(&buf);
    // Built without the Sim helper so that the trace goes to the counting buffer. The script is
    // empty; the key comes from the input.
    platform::sim::SimPlatform p(platform::sim::Script{}, o, trace, &input);
    p.speech().speak("hi", 1);
    EXPECT_EQ(buf.syncs, 1);
    p.window().waitForInput(kForever);  // need; the speech ends; the key
    // Three lines have been written by now: the speech, the need and the key.
    EXPECT_GE(buf.syncs, 3);
    // The need is stamped 0.000: the line is read before the speech is waited out. Two characters
    // last 0.12 s, and then the key comes.
    EXPECT_EQ(buf.str(), "0.000 speak1 hi\n0.000 need\n0.120 key 65\n");

    CountingBuf quiet;
    std::ostream batch(&quiet);
    // The same speech and key, but from a parsed script and without input. No one is waiting to
    // read the trace line by line, so it is not flushed.
    platform::sim::SimPlatform q(platform::sim::parseScript("key a\n"), SimOptions{}, batch);
    q.speech().speak("hi", 1);
    q.window().waitForInput(kForever);
    EXPECT_EQ(quiet.syncs, 0);
}

// The files are the real ones, but a test can make a folder read-only or its
// disk full, below it too and through links into it; reading stays as it is.
TEST(SimFiles, UnwritableAndFullFolders)
{
    ScratchCwd cwd;
    namespace fs = std::filesystem;
    const fs::path ro = cwd.path / "ro";
    const fs::path full = cwd.path / "full";
    // Made on the real disk before the simulation exists; the two options below restrict folders
    // that already have contents.
    for (const fs::path& folder : {ro / "sub", full / "sub", cwd.path / "free"}) fs::create_directories(folder);
    for (const fs::path& folder : {ro, full}) std::ofstream(folder / "old.cfg") << "old";
    // The link lies in a free folder but points into the full one, so a check of the written path
    // alone would miss it.
    fs::create_symlink(full / "old.cfg", cwd.path / "free" / "link.cfg");
    SimOptions o;
    o.unwritableFolders = {ro.string()};
    o.diskFullFolders = {full.string()};
    Sim sim("", o);
    platform::Files& files = sim.platform.files();

    for (const fs::path& folder : {ro, full}) {
        EXPECT_FALSE(files.writeAtomic((folder / "old.cfg").string(), "new")) << folder;
        EXPECT_FALSE(files.writeAtomic((folder / "sub" / "x.cfg").string(), "new")) << folder;
        EXPECT_FALSE(files.append((folder / "old.cfg").string(), "more")) << folder;
        // Still the old text: the refused write and the refused append have left the file whole.
        EXPECT_EQ(files.readHead((folder / "old.cfg").string(), 100), "old") << folder;
        EXPECT_TRUE(files.makeFolder((folder / "sub").string())) << folder;  // there already
    }
    EXPECT_FALSE(files.writeAtomic("free/link.cfg", "new"));  // lands in the full folder
    EXPECT_FALSE(files.remove((ro / "old.cfg").string()));
    EXPECT_FALSE(files.makeFolder((ro / "new").string()));
    // Only the read-only folder cannot be written; its lock file cannot be
    // made, but one already there is the real lock.
    using State = platform::FileLock::State;
    EXPECT_FALSE(files.canWrite(ro.string()));
    EXPECT_FALSE(files.canWrite((ro / "sub").string()));
    EXPECT_TRUE(files.canWrite(full.string()));
    EXPECT_EQ(files.lockExclusive((ro / "new.lock").string())->state(), State::Unavailable);
    // Kept in a variable because the lock must still be held when the next attempt is made, which
    // then finds it Taken.
    const auto held = files.lockExclusive((ro / "old.cfg").string());
    EXPECT_EQ(held->state(), State::Held);
    EXPECT_EQ(files.lockExclusive((ro / "old.cfg").string())->state(), State::Taken);
    // A full disk still lets a file go, or a folder be made.
    EXPECT_EQ(files.keepAside((ro / "old.cfg").string(), ".bad"), "");
    EXPECT_TRUE(files.makeFolder((full / "new").string()));
    // Moving a file aside takes no room.
    EXPECT_EQ(files.keepAside((full / "old.cfg").string(), ".bad"), (full / "old.cfg.bad").string());
    // Removing needs no room either. This is why old.cfg is missing from the full folder's list
    // below, while the read-only folder still has it.
    EXPECT_TRUE(files.remove((full / "old.cfg.bad").string()));
    // Nothing changed, nothing left behind.
    auto names = [](const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(out.begin(), out.end());
        return out;
    };
    // Besides the unchanged file this shows that the refused writes left no temporary file, and
    // the refused lock no lock file.
    EXPECT_EQ(names(ro), (std::vector<std::string>{"old.cfg", "sub"}));
    EXPECT_EQ(names(full), (std::vector<std::string>{"new", "sub"}));
    // The free folder shows that the restrictions stay with the two named folders: a new file is
    // written there and then extended.
    EXPECT_TRUE(files.writeAtomic("free/new.cfg", "new"));
    EXPECT_TRUE(files.append("free/new.cfg", "er"));
    EXPECT_EQ(files.readHead("free/new.cfg", 100), "newer");
    // A folder whose name only begins like the unwritable one is not inside it.
    fs::create_directory(cwd.path / "ro2");
    // Comparing the paths as plain text would take ro2 for a part of ro; the comparison has to
    // respect whole folder names.
    EXPECT_TRUE(files.writeAtomic("ro2/x.cfg", "x"));
}

}  // namespace
