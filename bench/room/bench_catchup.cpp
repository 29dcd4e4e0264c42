// bench_catchup: a machine that joins a room once its game has ended catches
// up with the whole log in silence, through room::RoomPlatform on the
// simulated platform (the files are real: the settings, the log of the
// spoken lines and the records are written as they would be).
//
//   whole game caught up   real time of game::run from the first key to its
//                          return, every key handed over from the log, over
//                          games of three people and the computer with
//                          different seeds (each caught up several times)
//
// Each game is first played on the bare simulated platform by the automatic
// player, for its keys; the catch-up must come to the same states.
//   bench_catchup [PROGRAM_DIR]
// Exit status 1 when the budget is missed or a catch-up differs from its game.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board_game/Game.h"
#include "platform/sim/SimPlatform.h"
#include "room/RoomPlatform.h"
#include "testkit/AutoPlayer.h"
#include "testkit/GameFolder.h"
#include "testkit/GameTap.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGames = 10;
constexpr int kRunsEach = 5;
constexpr double kBudgetMs = 500.0;
const std::vector<std::uint32_t> kSeed = {0x243f6a88u, 0x85a308d3u, 0x13198a2eu, 0x03707344u};

// The room's seed of each game.
std::vector<std::uint32_t> seedOf(int game)
{
    std::vector<std::uint32_t> seed = kSeed;
    seed.push_back(static_cast<std::uint32_t>(game));
    return seed;
}

platform::sim::SimOptions optionsFor(const testkit::GameFolder& folder, int game)
{
    platform::sim::SimOptions options;
    options.programFolder = folder.root().string();
    options.documentsFolder = folder.documents().string();
    options.startSecondOfDay = (8 * 3600 + game * 2311) % 86400;
    options.seedWords = seedOf(game);
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path programDir = argc > 1 ? argv[1] : PROGRAM_DIR;
    bool failed = false;
    std::vector<double> ms;
    std::size_t keys = 0;
    for (int game = 0; game < kGames; ++game) {
        testkit::RecordedGame played;
        {
            testkit::GameFolder folder(programDir, "bench_catchup");
            testkit::InFolder here(folder.root());
            testkit::AutoPlayer player({.names = {"Ann", "Bob", "Cy"},
                                        .computer = true,
                                        .seed = static_cast<std::uint32_t>(game + 1),
                                        .statusPercent = 10});
            played = testkit::playRecorded(player, optionsFor(folder, game));
        }
        if (!played.returned) {
            std::printf("game %d did not play through on the bare platform\n", game);
            failed = true;
            continue;
        }
        keys = std::max(keys, played.game.keys.size());
        for (int run = 0; run < kRunsEach; ++run) {
            testkit::GameFolder folder(programDir, "bench_catchup");
            testkit::InFolder here(folder.root());
            std::ostringstream trace;
            platform::sim::SimPlatform sim({}, optionsFor(folder, game), trace);
            room::RoomPlatform room(sim, seedOf(game), [] { return true; });
            testkit::GameTap tap(room);
            tap.feed(played.game.keys, played.game.keys.size() + 1);
            const auto start = std::chrono::steady_clock::now();
            try {
                game::run(tap);
            } catch (const testkit::FedKeysRanOut&) {
                std::printf("game %d: the catch-up asked for more keys than the game took\n", game);
                failed = true;
            }
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (tap.tapped().keptDigests != played.game.keptDigests || tap.tapped().draws != played.game.draws) {
                std::printf("game %d: the catch-up came to other states than the game\n", game);
                failed = true;
            }
        }
    }
    if (ms.empty()) return 1;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    std::printf("whole game caught up (3 people and the computer, up to %zu keys): median %.1f ms, worst %.1f ms "
                "over %zu runs (budget %.0f ms)%s\n",
                keys, median, worst, ms.size(), kBudgetMs, worst > kBudgetMs ? " MISSED" : "");
    if (worst > kBudgetMs) failed = true;
    return failed ? 1 : 0;
}
