// Saving onto a full disk: the player hears that the game could not be
// saved, the escape menu comes back, and the old saved game stays whole with
// nothing half-written beside it. Once on a real file system of 64 KB (a
// tmpfs, where the test may mount one), once on the simulated platform's
// --disk-full switch.

#include <gtest/gtest.h>

#include "board_game/SavedGame.h"
#include "tests/robustness/SimProcess.h"

namespace robustness {
namespace {

const char* const kSorry = " speak0 sorry, but the game could not be saved\n";
const char* const kMenu = " speak1  press e to exit game, s to save game, or r to resume game\n";

// A person whose long name fills the file, and the computer, whose turn
// comes next: a new save cannot fit where the old one barely did.
std::string oldSave()
{
    game::GameState g;
    g.playerCount = 2;
    g.computerSeat = 2;
    g.currentPlayer = 1;
    g.seat(1).playerName = std::string(900, 'x');
    g.seat(1).position = 30;
    g.seat(1).cash = 400000;
    g.seat(2).playerName = "Hal";
    g.seat(2).position = 30;
    g.seat(2).cash = 400000;
    return game::encodeSavedGame(g);
}

class FullDisk : public ::testing::Test {
protected:
    // The computer's turn, Escape and S; after the failure, R and no more keys.
    void saveOntoAFullDisk(const std::vector<std::string>& options)
    {
        const std::string old = oldSave();
        SimProcess sim(folder, "key space\nkey esc\nkey s\nkey r\n", options);
        const int rc = sim.finish();
        EXPECT_EQ(rc, 3) << sim.trace();  // the keys ran out at the turn-end wait
        const std::string& trace = sim.trace();
        const size_t sorry = trace.find(kSorry);
        ASSERT_NE(sorry, std::string::npos) << trace;
        EXPECT_NE(trace.find(kMenu, sorry), std::string::npos) << "the escape menu did not come back";
        EXPECT_EQ(trace.find("game saved"), std::string::npos);
        EXPECT_EQ(readFile(folder.file("vorra.sav")), old) << "the old saved game was not kept whole";
        for (const std::string& name : folder.dataNames()) {
            EXPECT_TRUE(name == "vorra.sav" || name == "vorra.txt" || name == "vorralog.txt" || name == "vorra.lock" ||
                        name == "filler")
                << name << " was left behind";
        }
    }

    GameFolder folder{SOUND_DIR};
};

TEST_F(FullDisk, SimulatedSwitch)
{
    writeFile(folder.file("vorra.sav"), oldSave());
    saveOntoAFullDisk({"--disk-full", folder.data().string()});
}

TEST_F(FullDisk, SmallFileSystem)
{
    TmpfsMount tmpfs(folder.documents(), "size=64k");
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (" << tmpfs.error()
                     << "); the simulated switch covers the full disk";
    }

    // The game's files as an earlier run left them, then the rest filled.
    fs::create_directories(folder.data());
    writeFile(folder.file("vorra.sav"), oldSave());
    writeFile(folder.file("vorra.txt"), "readme\r\n");
    {
        const std::string block(4096, 'f');
        std::ofstream filler(folder.file("filler"), std::ios::binary);
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    saveOntoAFullDisk({});
}

}  // namespace
}  // namespace robustness
