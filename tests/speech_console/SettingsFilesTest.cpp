// The board game's settings file vorra.cfg, read at start-up from
// the current directory and then the data folder, written into the data
// folder whole (a temporary file renamed over the old one).

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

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
    return {con.voiceIndex, con.speechRate, con.soundVolume,
            std::vector<int>(con.playerVolume.begin() + 1, con.playerVolume.end())};
}

void hold(console::Console& con, const Values& v)
{
    con.voiceIndex = v.voice;
    con.speechRate = v.rate;
    con.soundVolume = v.sound;
    for (size_t i = 0; i < v.volumes.size(); ++i) con.playerVolume[i + 1] = v.volumes[i];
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
    std::unique_ptr<Rig> rig()
    {
        auto r = std::make_unique<Rig>("");
        r->con.dataFolder = data.string();
        return r;
    }
    fs::path data;
};

TEST_F(SettingsFile, WrittenWholeAndReadBack)
{
    auto a = rig();
    a->game.names = {"Ann", "Bob"};
    a->con.playerVoice[1] = 2;
    a->con.playerVoice[2] = 1;
    a->con.speechRate = -3;
    a->con.soundVolume = -1200;
    a->con.playerVolume[1] = 100;
    a->con.playerVolume[2] = 0;
    a->con.playerVolume[3] = 50;
    // An existing file is rewritten under its own name, replaced whole: a
    // second name for the old file still sees the old text.
    writeFile(data / "Vorra.CFG", "old");
    fs::create_hard_link(data / "Vorra.CFG", scratch / "old-copy");
    a->con.writeSettings();

    std::string expected = " 2\r\n-3\r\n-1200\r\n 100\r\n 0\r\n 50\r\n";
    for (int i = 4; i <= 10; ++i) expected += " 95\r\n";
    EXPECT_EQ(readFile(data / "Vorra.CFG"), expected);
    EXPECT_EQ(listing(data), (Lines{"Vorra.CFG"}));
    EXPECT_EQ(readFile(scratch / "old-copy"), "old");
    EXPECT_EQ(a->con.voiceIndex, 2);  // player 1's voice, copied first

    auto b = rig();
    b->con.readSettings();
    std::vector<int> volumes = k95;
    volumes[0] = 100;
    volumes[1] = 0;
    volumes[2] = 50;
    expectValues(b->con, {2, -3, -1200, volumes}, "read back");
    EXPECT_EQ(b->con.answerDefaultsToNo, 1);
}

TEST_F(SettingsFile, WithNoPlayersTheFirstLineIsEmpty)
{
    auto r = rig();
    r->con.voiceIndex = 1;
    r->con.writeSettings();
    std::string expected = "\r\n 0\r\n 0\r\n";
    for (int i = 1; i <= 10; ++i) expected += " 95\r\n";
    EXPECT_EQ(readFile(data / "vorra.cfg"), expected);
    EXPECT_EQ(r->con.voiceIndex, 1);
}

TEST_F(SettingsFile, NoFileLeavesTheDefaults)
{
    auto r = rig();
    r->con.readSettings();
    expectValues(r->con, {0, 0, 0, k95}, "no file");
    EXPECT_EQ(r->con.answerDefaultsToNo, 0);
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
    EXPECT_EQ(r->con.answerDefaultsToNo, 1);

    // Either file alone is found, and makes the questions start on no.
    fs::remove(data / "vorra.cfg");
    auto cwdOnly = rig();
    cwdOnly->con.readSettings();
    expectValues(cwdOnly->con, {1, 4, -700, volumes}, "current folder only");
    EXPECT_EQ(cwdOnly->con.answerDefaultsToNo, 1);

    fs::rename(scratch / "VORRA.CFG", data / "Vorra.Cfg");
    auto dataOnly = rig();
    dataOnly->con.readSettings();
    expectValues(dataOnly->con, {1, 4, -700, volumes}, "data folder only");
    EXPECT_EQ(dataOnly->con.answerDefaultsToNo, 1);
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
        {"out of range", " 3\r\n 99999999999\r\n 100\r\n-5001\r\n 101\r\n-1\r\n 55\r\n", true,
         {0, 4, -700, {20, 30, 40, 55, 60, 70, 80, 90, 100, 10}}},
        {"negative voice", "-1\r\n", true, {0, 4, -700, held.volumes}},
        {"limits", " 2\r\n 12\r\n-5000\r\n 0\r\n 100\r\n", false, {2, 12, -5000, {0, 100, 95, 95, 95, 95, 95, 95, 95, 95}}},
        {"empty lines", "\r\n\r\n", true, {0, 0, -700, held.volumes}},
        {"empty volume lines", " 1\r\n 2\r\n\r\n \r\n\r\n 35\r\n", true,
         {1, 2, -700, {20, 30, 35, 50, 60, 70, 80, 90, 100, 10}}},
        {"blanks and no line ends", "  1  \n\t-2", true, {1, -2, -700, held.volumes}},
    };
    for (const Case& c : cases) {
        writeFile(data / "vorra.cfg", c.file);
        auto r = rig();
        if (c.holding) hold(r->con, held);
        r->con.readSettings();
        expectValues(r->con, c.expected, c.name);
        EXPECT_EQ(r->con.answerDefaultsToNo, 1) << c.name;
    }
}

TEST_F(SettingsFile, AGarbledVoiceInTheDataFolderKeepsTheOneReadBefore)
{
    writeFile(scratch / "vorra.cfg", " 2\r\n 3\r\n");
    writeFile(data / "vorra.cfg", "two\r\n");
    auto r = rig();
    r->con.readSettings();
    EXPECT_EQ(r->con.voiceIndex, 2);
    EXPECT_EQ(r->con.speechRate, 3);
}

TEST_F(SettingsFile, AFailedWriteNeitherCrashesNorDestroysTheOldFile)
{
    // A data folder that is not there: nothing is written, nothing created.
    auto missing = rig();
    missing->con.dataFolder = (scratch / "gone").string();
    missing->con.writeSettings();
    EXPECT_FALSE(fs::exists(scratch / "gone"));

    // A disk that takes only a few bytes: the old file stays as it was.
    writeFile(data / "vorra.cfg", " 1\r\n 2\r\n");
    auto full = rig();
    full->con.speechRate = 7;
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    small.rlim_cur = 8;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    full->con.writeSettings();
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readFile(data / "vorra.cfg"), " 1\r\n 2\r\n");
    EXPECT_EQ(listing(data), (Lines{"vorra.cfg"}));  // no half-written leftovers
}

}  // namespace
}  // namespace sctest
