// One game runs on a data folder at a time. Two real vorra-sim processes on
// one folder: while the first waits for a key, the second says why it cannot
// play, touches nothing in the folder (every file's bytes, inode and time
// stay) and starts the menu; the first then saves its own game. So it is
// whatever stands in the lock file's place. Started at
// the same moment, exactly one of two plays; and a game killed outright
// leaves nothing locked.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "board_game/SavedGame.h"
#include "tests/robustness/SimProcess.h"
#include "tests/robustness/TwoSeats.h"

namespace robustness {
namespace {

const std::string kAlreadyRunning =
    " speak0 sorry, but vorra is already running, and only one game can be played at a time\n";

class OneGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(folder.file("vorra.sav"), game::encodeSavedGame(twoSeats()));
        writeFile(folder.file("vorra.cfg"),
                  " 0\r\n 0\r\n 0\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n");
        writeFile(folder.file("vorrarecs.txt"), " 1000000\r\n 3\r\n01-01-2026\r\n 2500000\r\n01-01-2026\r\nOld\r\n");
    }

    GameFolder folder{SOUND_DIR};

    // The first game: Ann's turn (40 to 41), then it waits at the turn's end.
    static void startFirst(SimProcess& first)
    {
        ASSERT_TRUE(first.readUntil("speak0  getting saved game ")) << first.trace();
        ASSERT_TRUE(first.readUntil(" need")) << first.trace();
    }

    // A second game on the folder, with the keys that would leave without
    // saving and so replace the first one's saved game with the marker: it
    // says why it cannot play, starts the menu and changes nothing.
    void expectSecondTurnedAway()
    {
        ageFolder(folder.data());
        const auto before = folderState(folder.data());
        SimProcess second(folder, "key space\nkey esc\nkey e\n");
        EXPECT_EQ(second.finish(), 0) << second.trace();
        const std::string& heard = second.trace();
        EXPECT_NE(heard.find(kAlreadyRunning), std::string::npos) << heard;
        EXPECT_NE(heard.find(" launch zindle\n", heard.find(kAlreadyRunning)), std::string::npos) << heard;
        for (const char* never : {"speak0 PC", "getting saved game", "play vorrattl.wav", "key 32"})
            EXPECT_EQ(heard.find(never), std::string::npos) << never << "\n" << heard;
        EXPECT_EQ(folderState(folder.data()), before);
    }
};

TEST_F(OneGame, ASecondGameOnTheFolderEndsAtOnceAndWritesNothing)
{
    SimProcess first(folder, "draw 1\nkey space\n", {}, true);
    ASSERT_NO_FATAL_FAILURE(startFirst(first));
    expectSecondTurnedAway();

    // The first game goes on and keeps its own.

    first.send("key esc\nkey s\n");
    EXPECT_TRUE(first.readUntil("speak0 game saved")) << first.trace();
    EXPECT_EQ(first.finish(), 0) << first.trace();
    const auto saved = game::decodeSavedGame(readFile(folder.file("vorra.sav")).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->seat(1).position, 41);
    EXPECT_EQ(saved->currentPlayer, 1);
}

// Whatever stands where the lock file belongs, the lock holds.
TEST_F(OneGame, TheLockHoldsWhateverStandsInTheLockFilesPlace)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const fs::path fifo = folder.root() / "lock-fifo";
    const Case cases[] = {
        {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
             fs::create_symlink(fifo, p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder.file("vorra.lock"));
        fs::remove(fifo);
        c.make(folder.file("vorra.lock"));
        SimProcess first(folder, "draw 1\nkey space\n", {}, true);
        ASSERT_NO_FATAL_FAILURE(startFirst(first));
        expectSecondTurnedAway();
        first.killNow();
    }
}

TEST_F(OneGame, OfTwoStartedTogetherExactlyOnePlaysAndAKilledOneLeavesNoLock)
{
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Both wait at the title for a key that never comes, unless turned away.
        SimProcess a(folder, "", {}, true);
        SimProcess b(folder, "", {}, true);
        int playing = 0;
        int turnedAway = 0;
        for (SimProcess* sim : {&a, &b}) {
            if (sim->readUntil(" need")) {
                ++playing;
                EXPECT_EQ(sim->trace().find(kAlreadyRunning), std::string::npos) << sim->trace();
            } else if (sim->trace().find(kAlreadyRunning) != std::string::npos) {
                ++turnedAway;
            }
        }
        EXPECT_EQ(playing, 1) << a.trace() << "----\n" << b.trace();
        EXPECT_EQ(turnedAway, 1) << a.trace() << "----\n" << b.trace();
        // Killed outright, the one that plays leaves the folder free.
        a.killNow();
        b.killNow();
    }
    SimProcess next(folder, "key space\n");
    EXPECT_TRUE(next.readUntil("speak0  getting saved game ")) << next.trace();
    EXPECT_EQ(next.trace().find(kAlreadyRunning), std::string::npos) << next.trace();
}

}  // namespace
}  // namespace robustness
