// vorra-sim killed with SIGKILL at a random moment while it writes what a
// player keeps: saving a game (vorra.sav, then vorra.cfg on the way out) and
// ending one (vorrarecs.txt, the no-game marker, vorra.cfg). After every
// kill each file is whole, the old copy or the new one and never a mix, and
// nothing left behind trips the next start: the next run resumes the old
// saved game, and once a run completes, no temporary file is left.
//
// ROBUSTNESS_KILLS sets the number of kills of each scenario (default 50;
// scripts/soak runs 200), ROBUSTNESS_SEED the seed of the kill moments.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "board_game/SavedGame.h"
#include "tests/robustness/SimProcess.h"
#include "tests/robustness/TwoSeats.h"

namespace robustness {
namespace {

int envNumber(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// Ann has retired; Bob stands two spaces before retirement, and his turn
// comes next.
game::GameState lastTurn()
{
    game::GameState g = twoSeats();
    g.currentPlayer = 1;
    g.finishedCount = 1;
    g.firstFinishPaid = 1;
    g.seat(1).position = game::kRetired;
    g.seat(1).cash = 3000000;
    g.seat(2).position = 156;
    g.seat(2).cash = 2000000;
    return g;
}

const std::string kOldSettings =
    " 0\r\n 0\r\n-300\r\n 70\r\n 75\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n 95\r\n";
const std::string kOldRecords = " 1000000\r\n 3\r\n01-01-2026\r\n 2500000\r\n01-01-2026\r\nOld\r\n";

struct Scenario {
    std::string script;
    // The trace line after which the writes come.
    std::string trigger;
    // The files written, with their content before the run.
    std::map<std::string, std::string> oldFiles;
};

// What the data folder holds after a kill, as counted for the report.
struct Tally {
    int allOld = 0;
    int someNew = 0;
    int allNew = 0;
    int leftTemporary = 0;
};

class KillTest : public ::testing::Test {
protected:
    void reset(const Scenario& s)
    {
        for (const auto& [name, data] : s.oldFiles) writeFile(folder.file(name), data);
        std::error_code ec;
        fs::remove(folder.file("vorralog.txt"), ec);
    }

    // Files of the data folder that are none of the game's own.
    std::vector<std::string> strayFiles(const Scenario& s) const
    {
        std::vector<std::string> stray;
        for (const std::string& name : folder.dataNames()) {
            const bool own = name == "vorra.txt" || name == "vorralog.txt" || name == "vorra.lock";
            if (!s.oldFiles.contains(name) && !own) stray.push_back(name);
        }
        return stray;
    }

    void killAtRandomMoments(const Scenario& s)
    {
        // 1. One run to the end: the new files, and how long the writes take.
        reset(s);
        std::map<std::string, std::string> newFiles;
        double window = 0;
        {
            SimProcess sim(folder, s.script);
            ASSERT_TRUE(sim.readUntil(s.trigger)) << sim.trace();
            // The last thing the game does is to start the menu program.
            const auto start = SimProcess::Clock::now();
            ASSERT_TRUE(sim.readUntil(" launch zindle")) << sim.trace();
            window = std::chrono::duration<double>(SimProcess::Clock::now() - start).count();
            ASSERT_EQ(sim.finish(), 0) << sim.trace();
            for (const auto& [name, data] : s.oldFiles) {
                const auto now = readFile(folder.file(name));
                ASSERT_TRUE(now) << name;
                ASSERT_NE(*now, data) << name << " is not written anew";
                newFiles[name] = *now;
            }
            ASSERT_EQ(strayFiles(s), std::vector<std::string>{});
        }

        // 2. Killed at a random moment of the writes, again and again; each
        // run starts with what the kills before it left.
        const int kills = envNumber("ROBUSTNESS_KILLS", 50);
        std::mt19937 random(static_cast<std::uint32_t>(envNumber("ROBUSTNESS_SEED", 11)));
        std::uniform_real_distribution<double> moment(0, window * 1.2);
        Tally tally;
        for (int i = 1; i <= kills; ++i) {
            reset(s);
            const size_t strayBefore = strayFiles(s).size();
            SimProcess sim(folder, s.script);
            ASSERT_TRUE(sim.readUntil("speak0  getting saved game ")) << "kill " << i << ":\n" << sim.trace();
            ASSERT_TRUE(sim.readUntil(s.trigger)) << "kill " << i << ":\n" << sim.trace();
            std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
            sim.killNow();

            int fresh = 0;
            for (const auto& [name, old] : s.oldFiles) {
                const auto now = readFile(folder.file(name));
                ASSERT_TRUE(now) << "kill " << i << ": " << name << " is gone";
                ASSERT_TRUE(*now == old || *now == newFiles[name]) << "kill " << i << ": " << name << " is a mix";
                if (*now != old) ++fresh;
            }
            const auto sav = readFile(folder.file("vorra.sav"));
            ASSERT_TRUE(game::holdsNoGame(*sav) || game::decodeSavedGame(*sav)) << "kill " << i;
            ++(fresh == 0 ? tally.allOld : fresh == static_cast<int>(s.oldFiles.size()) ? tally.allNew : tally.someNew);
            const std::vector<std::string> stray = strayFiles(s);
            if (stray.size() > strayBefore) ++tally.leftTemporary;
            // Nothing left may pass for one of the game's files.
            for (std::string name : stray) {
                std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
                for (const char* own : {"vorra.sav", "vorra.cfg", "vorrarecs.txt", "vorralog.txt", "vorra.txt"}) {
                    ASSERT_NE(name, own) << "kill " << i;
                }
            }
        }
        std::printf("%d kills over a window of %.1f ms: %d before the first file was replaced, %d between, %d after "
                    "the last; %d left a temporary file behind\n",
                    kills, window * 1000, tally.allOld, tally.someNew, tally.allNew, tally.leftTemporary);

        // 3. A run that completes cleans up whatever the kills left.
        reset(s);
        SimProcess sim(folder, s.script);
        ASSERT_EQ(sim.finish(), 0) << sim.trace();
        for (const auto& [name, data] : newFiles) EXPECT_EQ(readFile(folder.file(name)), data) << name;
        EXPECT_EQ(strayFiles(s), std::vector<std::string>{}) << "left behind after a run that completed";
    }

    GameFolder folder{SOUND_DIR};
};

// Ann's turn, then Escape and S: the saved game, then the settings.
TEST_F(KillTest, SavingAGame)
{
    killAtRandomMoments({"draw 1\nkey space\nkey esc\nkey s\n",
                         " key 83",
                         {{"vorra.sav", game::encodeSavedGame(twoSeats())}, {"vorra.cfg", kOldSettings}}});
}

// Bob retires and the game ends: the records, the no-game marker, the
// settings.
TEST_F(KillTest, EndingAGame)
{
    killAtRandomMoments({"draw 2\nkey space\nkey space\nkey space\nkey space\n",
                         " speak1 THE WINNER IS",
                         {{"vorra.sav", game::encodeSavedGame(lastTurn())},
                          {"vorra.cfg", kOldSettings},
                          {"vorrarecs.txt", kOldRecords}}});
}

}  // namespace
}  // namespace robustness
