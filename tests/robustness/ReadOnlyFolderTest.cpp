// A data folder on a mount made read-only, as a documents folder shared
// read-only or a home the launcher cannot use: both programs say at start-up
// that nothing can be kept, and where; the game is played, a save that fails
// brings the escape menu back, E leaves all the same, and nothing on the
// folder changes. The lock file an earlier run left still keeps a second game
// off. (Tests run as root, where permissions stop no write: only a read-only
// mount does, where the test may mount one.)

#include <cstdio>

#include <gtest/gtest.h>

#include "board_game/SavedGame.h"
#include "tests/robustness/SimProcess.h"
#include "tests/robustness/TwoSeats.h"

namespace robustness {
namespace {

// What zindle-sim says on a script, from the folder of the game.
std::string menuTrace(const GameFolder& folder, const std::string& script)
{
    const fs::path scriptFile = folder.root() / "menu-script.txt";
    writeFile(scriptFile, script);
    const std::string command = std::string("'") + ZINDLE_SIM + "' --dir '" + folder.root().string() +
                                "' --documents '" + folder.documents().string() + "' --script '" + scriptFile.string() +
                                "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

TEST(ReadOnlyFolder, BothProgramsSaySoAtStartUpAndTheGameStillLeaves)
{
    GameFolder folder{SOUND_DIR};
    fs::copy_file(fs::path(SOUND_DIR) / "zindle1.wav", folder.root() / "zindle1.wav");
    TmpfsMount tmpfs(folder.documents(), "size=256k");
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (" << tmpfs.error()
                     << "); the simulated switch covers the read-only folder";
    }

    // What earlier runs left, then the mount made read-only.
    const std::string data = folder.data().string();
    fs::create_directories(folder.data());
    writeFile(folder.file("vorra.sav"), game::encodeSavedGame(twoSeats()));
    writeFile(folder.file("vorra.txt"), "readme\r\n");
    writeFile(folder.file("zindle.txt"), "readme\r\n");
    writeFile(folder.file("vorra.lock"), "");
    ASSERT_TRUE(tmpfs.makeReadOnly()) << tmpfs.error();
    const auto before = folderState(folder.data());

    // The game: the title, the word, the saved game, Ann's turn.
    SimProcess game(folder, "draw 1\nkey space\n", {}, true);
    ASSERT_TRUE(game.readUntil(" speak0 By Tav Corvan ")) << game.trace();
    ASSERT_TRUE(game.readUntil(" speak")) << game.trace();
    EXPECT_NE(game.trace().rfind(" speak0 sorry, but games and settings cannot be kept, because nothing can be "
                                 "written in " +
                                 data + "\n"),
              std::string::npos)
        << game.trace();
    ASSERT_TRUE(game.readUntil(" need")) << game.trace();
    EXPECT_NE(game.trace().find("speak0  getting saved game "), std::string::npos) << game.trace();

    // A second game is kept off by the lock file that is there.
    SimProcess second(folder, "key space\n");
    EXPECT_EQ(second.finish(), 0) << second.trace();
    EXPECT_NE(second.trace().find("vorra is already running"), std::string::npos) << second.trace();

    // S fails and the escape menu comes back; E leaves.
    game.send("key esc\nkey s\nkey e\n");
    EXPECT_EQ(game.finish(), 0) << game.trace();
    const std::string& trace = game.trace();
    const size_t notSaved = trace.find(" speak0 sorry, but the game could not be saved\n");
    ASSERT_NE(notSaved, std::string::npos) << trace;
    const size_t stillThere = trace.find(
        " speak0 sorry, but the earlier saved game could not be removed, and it will be resumed at the next start\n",
        notSaved);
    ASSERT_NE(stillThere, std::string::npos) << trace;
    const size_t thanks = trace.find(" speak0 Thank you for playing P C vorra By Tav Corvan\n", stillThere);
    ASSERT_NE(thanks, std::string::npos) << trace;
    EXPECT_NE(trace.find(" launch zindle\n", thanks), std::string::npos) << trace;

    // The menu says it too, after its welcome.
    const std::string menu = menuTrace(folder, "key down\n");
    const size_t welcome = menu.find(" speak1 welcome to corvanworks games\n");
    ASSERT_NE(welcome, std::string::npos) << menu;
    EXPECT_NE(menu.find(" speak1 sorry, but settings cannot be kept, because nothing can be written in " + data + "\n",
                        welcome),
              std::string::npos)
        << menu;

    EXPECT_EQ(folderState(folder.data()), before);
}

}  // namespace
}  // namespace robustness
