// The board game's settings file vorra.cfg, read at start-up from
// the current directory and then the data folder, written into the data
// folder whole (a temporary file renamed over the old one).

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <string>
#include <vector>

#include "testkit/FileSizeLimit.h"
#include "tests/speech_console/ConsoleRig.h"

namespace sctest {
namespace {

struct Values {
    int voice;
    int rate;
    int sound;
    std::vector<int> volumes;  // players 1 to 10
};

Values valuesOf(const console::Console& con)
{
    return {con.settings().voice(), con.settings().rate(), con.settings().soundVolume(),
            std::vector<int>(con.settings().seatVolumes().begin() + 1, con.settings().seatVolumes().end())};
}

void hold(console::Console& con, const Values& v)
{
    con.useVoice(v.voice);
    con.useRate(v.rate);
    con.useSoundVolume(v.sound);
    for (size_t i = 0; i < v.volumes.size(); ++i) con.useSeatVolume(i + 1, v.volumes[i]);
}

void expectValues(const console::Console& con, const Values& v, const std::string& where)
{
    const Values got = valuesOf(con);
    EXPECT_EQ(got.voice, v.voice) << where;
    EXPECT_EQ(got.rate, v.rate) << where;
    EXPECT_EQ(got.sound, v.sound) << where;
    EXPECT_EQ(got.volumes, v.volumes) << where;
}

const std::vector<int> k95(10, 95);

class SettingsFile : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        data = scratch / "data";
        fs::create_directory(data);
    }
    // A console whose data folder is `data` (3 voices installed).
    std::unique_ptr<Rig> rig(SimOptions options = defaultOptions())
    {
        auto r = std::make_unique<Rig>("", std::move(options));
        r->con.setDataFolder(data.string());
        return r;
    }
    fs::path data;
};

TEST_F(SettingsFile, WrittenWholeAndReadBack)
{
    auto a = rig();
    a->game.names = {"Ann", "Bob"};
    a->game.voices[1] = 2;
    a->game.voices[2] = 1;
    a->con.useRate(-3);
    a->con.useSoundVolume(-1200);
    a->con.useSeatVolume(1, 100);
    a->con.useSeatVolume(2, 0);
    a->con.useSeatVolume(3, 50);
    // An existing file is rewritten under its own name, replaced whole: a
    // second name for the old file still sees the old text.
    writeFile(data / "Vorra.CFG", "old");
    fs::create_hard_link(data / "Vorra.CFG", scratch / "old-copy");
    EXPECT_TRUE(a->con.writeSettings());

    std::string expected = " 2\r\n-3\r\n-1200\r\n 100\r\n 0\r\n 50\r\n";
    for (int i = 4; i <= 10; ++i) expected += " 95\r\n";
    EXPECT_EQ(readFile(data / "Vorra.CFG"), expected);
    EXPECT_EQ(listing(data), (Lines{"Vorra.CFG"}));
    EXPECT_EQ(readFile(scratch / "old-copy"), "old");
    EXPECT_EQ(a->con.settings().voice(), 2);  // player 1's voice, copied first

    auto b = rig();
    b->con.readSettings();
    std::vector<int> volumes = k95;
    volumes[0] = 100;
    volumes[1] = 0;
    volumes[2] = 50;
    expectValues(b->con, {2, -3, -1200, volumes}, "read back");
    EXPECT_TRUE(b->con.prompts().answerDefaultsToNo());
}

TEST_F(SettingsFile, WithNoPlayersTheFirstLineIsEmpty)
{
    auto r = rig();
    r->con.useVoice(1);
    r->con.writeSettings();
    std::string expected = "\r\n 0\r\n 0\r\n";
    for (int i = 1; i <= 10; ++i) expected += " 95\r\n";
    EXPECT_EQ(readFile(data / "vorra.cfg"), expected);
    EXPECT_EQ(r->con.settings().voice(), 1);
}

TEST_F(SettingsFile, NoFileLeavesTheDefaults)
{
    auto r = rig();
    r->con.readSettings();
    expectValues(r->con, {0, 0, 0, k95}, "no file");
    EXPECT_FALSE(r->con.prompts().answerDefaultsToNo());
}

TEST_F(SettingsFile, CurrentFolderFirstThenTheDataFolder)
{
    writeFile(scratch / "VORRA.CFG", " 1\r\n 4\r\n-700\r\n 20\r\n");
    writeFile(data / "vorra.cfg", " 2\r\n");  // short: the rest stays as read before
    auto r = rig();
    r->con.readSettings();
    std::vector<int> volumes = k95;
    volumes[0] = 20;
    expectValues(r->con, {2, 4, -700, volumes}, "both");
    EXPECT_TRUE(r->con.prompts().answerDefaultsToNo());

    // Either file alone is found, and makes the questions start on no.
    fs::remove(data / "vorra.cfg");
    auto cwdOnly = rig();
    cwdOnly->con.readSettings();
    expectValues(cwdOnly->con, {1, 4, -700, volumes}, "current folder only");
    EXPECT_TRUE(cwdOnly->con.prompts().answerDefaultsToNo());

    fs::rename(scratch / "VORRA.CFG", data / "Vorra.Cfg");
    auto dataOnly = rig();
    dataOnly->con.readSettings();
    expectValues(dataOnly->con, {1, 4, -700, volumes}, "data folder only");
    EXPECT_TRUE(dataOnly->con.prompts().answerDefaultsToNo());
}

// Each unusable value leaves the value already held; a voice that is not
// installed is voice 0; an empty line is 0 for the voice and the rate, and
// unusable for a volume (it would silence a player).
TEST_F(SettingsFile, UnusableValuesKeepWhatWasHeld)
{
    const Values held = {2, 4, -700, {20, 30, 40, 50, 60, 70, 80, 90, 100, 10}};
    struct Case {
        const char* name;
        const char* file;
        bool holding;  // else the defaults are held
        Values expected;
    };
    const std::vector<Case> cases = {
        {"garbled", "abc\r\nfast\r\nloud\r\nx\r\n1.5\r\n", true, held},
        {"garbled, defaults", "abc\r\nfast\r\nloud\r\nx\r\n", false, {0, 0, 0, k95}},
        {"empty file", "", true, held},
        {"out of range",
         " 3\r\n 99999999999\r\n 100\r\n-5001\r\n 101\r\n-1\r\n 55\r\n",
         true,
         {0, 4, -700, {20, 30, 40, 55, 60, 70, 80, 90, 100, 10}}},
        {"negative voice", "-1\r\n", true, {0, 4, -700, held.volumes}},
        {"limits",
         " 2\r\n 12\r\n-5000\r\n 0\r\n 100\r\n",
         false,
         {2, 12, -5000, {0, 100, 95, 95, 95, 95, 95, 95, 95, 95}}},
        {"empty lines", "\r\n\r\n", true, {0, 0, -700, held.volumes}},
        {"empty volume lines",
         " 1\r\n 2\r\n\r\n \r\n\r\n 35\r\n",
         true,
         {1, 2, -700, {20, 30, 35, 50, 60, 70, 80, 90, 100, 10}}},
        {"blanks and no line ends", "  1  \n\t-2", true, {1, -2, -700, held.volumes}},
    };
    for (const Case& c : cases) {
        writeFile(data / "vorra.cfg", c.file);
        auto r = rig();
        if (c.holding) hold(r->con, held);
        r->con.readSettings();
        expectValues(r->con, c.expected, c.name);
        EXPECT_TRUE(r->con.prompts().answerDefaultsToNo()) << c.name;
    }
}

// The rate has no bound but the engine's: the arrow keys go past 100, and the
// file gives back whatever whole number fits.
TEST_F(SettingsFile, AnyRateThatFitsIsRead)
{
    struct Case {
        const char* line;
        int expected;
    };
    for (const Case& c : {Case{" 101", 101}, Case{"-1000", -1000}, Case{" 2147483647", INT_MAX},
                          Case{"-2147483648", INT_MIN}, Case{" 2147483648", 4}, Case{"-2147483649", 4}}) {
        writeFile(data / "vorra.cfg", std::string(" 1\r\n") + c.line + "\r\n");
        auto r = rig();
        r->con.useRate(4);
        r->con.readSettings();
        EXPECT_EQ(r->con.settings().rate(), c.expected) << c.line;
    }

    auto a = rig();
    a->con.useRate(101);
    a->con.writeSettings();
    auto b = rig();
    b->con.readSettings();
    EXPECT_EQ(b->con.settings().rate(), 101);
}

// Lines ended by a lone CR (an old editor) and a byte-order mark in front (a
// newer one) are still lines.
TEST_F(SettingsFile, LoneCarriageReturnsAndAByteOrderMark)
{
    struct Case {
        const char* name;
        const char* file;
    };
    for (const Case& c :
         {Case{"lone CR", " 2\r-7\r-300\r 40\r"}, Case{"mark, CR LF", "\xEF\xBB\xBF 2\r\n-7\r\n-300\r\n 40\r\n"},
          Case{"mark, lone CR", "\xEF\xBB\xBF 2\r-7\r-300\r 40\r"}}) {
        writeFile(data / "vorra.cfg", c.file);
        auto r = rig();
        r->con.readSettings();
        std::vector<int> volumes = k95;
        volumes[0] = 40;
        expectValues(r->con, {2, -7, -300, volumes}, c.name);
    }
}

// Only a regular file is a settings file, and only its head is read: a
// folder, a FIFO (which would wait for a writer for ever), a device or a
// dangling link of that name is no file at all, and does not make the
// questions start on no.
TEST_F(SettingsFile, OnlyTheHeadOfARegularFileIsRead)
{
    using Make = std::function<void(const fs::path&)>;
    struct Case {
        const char* name;
        Make make;
    };
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        // An endless device of the test's own; a FIFO where none can be made
        // (only root may).
        {"link to a zero device",
         [](const fs::path& p) {
             const fs::path device = p.string() + ".device";
             fs::remove(device);
             if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) ASSERT_EQ(mkfifo(device.c_str(), 0644), 0);
             fs::create_symlink(device, p);
         }},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere.cfg", p); }},
    };
    for (const Case& c : cases) {
        for (const fs::path& folder : {scratch, data}) {
            const fs::path path = folder / "vorra.cfg";
            c.make(path);
            auto r = rig();
            r->con.readSettings();
            expectValues(r->con, {0, 0, 0, k95}, std::string(c.name) + " in " + folder.string());
            EXPECT_FALSE(r->con.prompts().answerDefaultsToNo()) << c.name;
            fs::remove(path);
        }
    }

    // A huge file: its first lines count, the rest is never read.
    {
        std::ofstream big(data / "vorra.cfg", std::ios::binary);
        big << " 1\r\n 5\r\n";
        big.seekp(300LL * 1024 * 1024);
        big << "end";
    }
    auto r = rig();
    r->con.readSettings();
    EXPECT_EQ(r->con.settings().voice(), 1);
    EXPECT_EQ(r->con.settings().rate(), 5);
    EXPECT_TRUE(r->con.prompts().answerDefaultsToNo());
}

// A settings file kept elsewhere through a symbolic link stays there: the
// link's target is replaced whole, in its own folder, and the link stays.
TEST_F(SettingsFile, AWriteThroughALinkReplacesItsTarget)
{
    const fs::path elsewhere = scratch / "elsewhere";
    fs::create_directory(elsewhere);
    writeFile(elsewhere / "mine.cfg", "old");
    fs::create_symlink("mine.cfg", elsewhere / "link.cfg");  // a chain of two
    fs::create_symlink("../elsewhere/link.cfg", data / "vorra.cfg");
    auto r = rig();
    r->con.useRate(3);
    r->con.writeSettings();
    EXPECT_TRUE(fs::is_symlink(data / "vorra.cfg"));
    EXPECT_TRUE(fs::is_symlink(elsewhere / "link.cfg"));
    EXPECT_EQ(readFile(elsewhere / "mine.cfg").substr(0, 10), "\r\n 3\r\n 0\r\n");
    EXPECT_EQ(listing(data), (Lines{"vorra.cfg"}));
    EXPECT_EQ(listing(elsewhere), (Lines{"link.cfg", "mine.cfg"}));
}

// Settings changed before the data folder is known (a key in the first
// moments of start-up) are not written anywhere else: not at the root of the
// file system, not in the current directory.
TEST_F(SettingsFile, NothingIsWrittenBeforeTheDataFolderIsKnown)
{
    if (fs::exists("/vorra.cfg") || fs::exists("/vorralog.txt")) GTEST_SKIP() << "a file of that name is at /";
    Rig r("");
    r.con.useRate(2);
    r.con.writeSettings();
    r.con.openLog(false);
    r.con.logLine("a line");
    const bool atRoot = fs::exists("/vorra.cfg") || fs::exists("/vorralog.txt");
    fs::remove("/vorra.cfg");
    fs::remove("/vorralog.txt");
    EXPECT_FALSE(atRoot);
    EXPECT_EQ(listing(scratch), (Lines{"data"}));
}

// On a full disk or in a folder the user may not write to, the old file
// stays whole and no temporary file is left behind.
TEST_F(SettingsFile, AFailedWriteKeepsTheOldFileWhole)
{
    for (const bool full : {true, false}) {
        writeFile(data / "vorra.cfg", " 1\r\n 2\r\n");
        SimOptions options = defaultOptions();
        (full ? options.diskFullFolders : options.unwritableFolders).push_back(data.string());
        auto r = rig(options);
        r->con.useRate(9);
        EXPECT_FALSE(r->con.writeSettings()) << full;
        EXPECT_EQ(readFile(data / "vorra.cfg"), " 1\r\n 2\r\n") << full;
        EXPECT_EQ(listing(data), (Lines{"vorra.cfg"})) << full;
        // Reading is not affected.
        r->con.readSettings();
        EXPECT_EQ(r->con.settings().rate(), 2) << full;
    }
}

TEST_F(SettingsFile, AGarbledVoiceInTheDataFolderKeepsTheOneReadBefore)
{
    writeFile(scratch / "vorra.cfg", " 2\r\n 3\r\n");
    writeFile(data / "vorra.cfg", "two\r\n");
    auto r = rig();
    r->con.readSettings();
    EXPECT_EQ(r->con.settings().voice(), 2);
    EXPECT_EQ(r->con.settings().rate(), 3);
}

TEST_F(SettingsFile, AFailedWriteNeitherCrashesNorDestroysTheOldFile)
{
    // A data folder that is not there: nothing is written, nothing created.
    auto missing = rig();
    missing->con.setDataFolder((scratch / "gone").string());
    missing->con.writeSettings();
    EXPECT_FALSE(fs::exists(scratch / "gone"));

    // A disk that takes only a few bytes: the old file stays as it was.
    writeFile(data / "vorra.cfg", " 1\r\n 2\r\n");
    auto full = rig();
    full->con.useRate(7);
    {
        testkit::FileSizeLimit limit(8);
        full->con.writeSettings();
    }
    EXPECT_EQ(readFile(data / "vorra.cfg"), " 1\r\n 2\r\n");
    EXPECT_EQ(listing(data), (Lines{"vorra.cfg"}));  // no half-written leftovers
}

}  // namespace
}  // namespace sctest
