// What stands in the place of a player's file may be no file at all: a FIFO
// nobody reads, a link to a device, a folder, a dangling link. vorra-sim on
// such a folder resumes, plays and saves without waiting for anybody; no
// such thing is replaced or written, and each failed write is said as any
// failed write is.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "board_game/SavedGame.h"
#include "tests/robustness/SimProcess.h"
#include "tests/robustness/TwoSeats.h"

namespace robustness {
namespace {

// What a path is, without following a link: its kind and inode.
std::string whatIs(const fs::path& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "nothing";
    const char* kind = S_ISREG(st.st_mode)    ? "file"
                       : S_ISFIFO(st.st_mode) ? "fifo"
                       : S_ISCHR(st.st_mode)  ? "device"
                       : S_ISDIR(st.st_mode)  ? "folder"
                       : S_ISLNK(st.st_mode)  ? "link"
                                              : "other";
    return std::string(kind) + " " + std::to_string(st.st_ino);
}

class NotFiles : public ::testing::Test {
protected:
    void SetUp() override { writeFile(folder.file("vorra.sav"), game::encodeSavedGame(twoSeats())); }
    GameFolder folder{SOUND_DIR};
};

TEST_F(NotFiles, AGameOnFifosAndDevicesPlaysAndSavesAndReplacesNone)
{
    // The log and the records as FIFOs nobody reads, the settings linked to a
    // null device of the test's own (a FIFO where none can be made), the
    // cue of a turn's end a FIFO too.
    ASSERT_EQ(mkfifo(folder.file("vorralog.txt").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(folder.file("vorrarecs.txt").c_str(), 0644), 0);
    fs::remove(folder.root() / "vorrawait.wav");
    ASSERT_EQ(mkfifo((folder.root() / "vorrawait.wav").c_str(), 0644), 0);
    const fs::path device = folder.root() / "null";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) ASSERT_EQ(mkfifo(device.c_str(), 0644), 0);
    fs::create_symlink(device, folder.file("vorra.cfg"));
    const fs::path kept[] = {folder.file("vorralog.txt"), folder.file("vorrarecs.txt"), folder.root() / "vorrawait.wav",
                             device, folder.file("vorra.cfg")};
    std::vector<std::string> before;
    for (const fs::path& p : kept) before.push_back(whatIs(p));

    // Ann's turn, Bob's, then Escape and s.
    SimProcess game(folder, "draw 1\nkey space\ndraw 1\nkey space\nkey esc\nkey s\n");
    // A game held in an open() ends with the test, not after it.
    const bool ended = game.readUntil(" end");
    if (!ended) game.killNow();
    EXPECT_TRUE(ended) << game.trace();
    EXPECT_EQ(game.finish(), ended ? 0 : -1) << game.trace();
    const std::string& heard = game.trace();
    for (const char* said : {"speak0  getting saved game ", "speak0 game saved",
                             "speak0 sorry, but the settings could not be saved", "launch zindle"})
        EXPECT_NE(heard.find(said), std::string::npos) << said << "\n" << heard;
    for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(whatIs(kept[i]), before[i]) << kept[i];
    const auto saved = game::decodeSavedGame(readFile(folder.file("vorra.sav")).value_or(""));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->seat(1).position, 41);
}

}  // namespace
}  // namespace robustness
