// bench_vorra: the board game on the simulated platform against its budgets,
// played by the automatic player (three people and the computer, asking
// where someone stands at a quarter of the turn ends).
//
//   whole game            real time from setup to the exit, over games with
//                         different start clocks
//   100 turns             real time from setup to the start of the 101st turn
//   a thousand games      resident memory after game 10 and after the last
//   a status line         real time from a digit or W at a turn's end to its
//                         first line handed to the speech (ten seats)
//
// Every game has a scratch folder of its own: the sounds, a stand-in for the
// menu program and a documents folder, removed afterwards.
//   bench_vorra [PROGRAM_DIR]
// Exit status 1 when a budget is missed or a game does not play through.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testkit/AutoGame.h"
#include "testkit/AutoPlayer.h"
#include "board_game/Game.h"
#include "board_game/SavedGame.h"
#include "platform/sim/SimPlatform.h"
#include "testkit/GameFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTimedGames = 20;
constexpr int kTurnRuns = 20;
constexpr int kTurns = 100;
constexpr int kMemoryGames = 1000;
constexpr int kMemoryBaselineGame = 10;
constexpr double kGameBudgetMs = 250.0;
constexpr double kTurnsBudgetMs = 250.0;
constexpr double kGrowthBudgetMb = 1.0;
constexpr int kStatusRuns = 20;
// The automatic player asks where someone stands at this many in a hundred
// turn ends, so that the whole games have the status keys too.
constexpr int kStatusPercent = 25;
constexpr double kStatusBudgetMs = 10.0;
// A game that neither ends nor waits (no guard of the player sees it) takes
// the program down; a game takes milliseconds.
constexpr unsigned kWatchdogSeconds = 60;

bool failed = false;

struct GameRun {
    double ms = 0;
    double virtualSeconds = 0;
    int turns = 0;
    bool reachedLimit = false;  // stopped after turnLimit turns, as asked
    std::string failure;        // "" when the game played as asked
};

// Game `index` (its start clock and the player's seed); with turnLimit the
// input ends once that many turns are done (a game may end sooner).
GameRun playGame(const fs::path& programDir, int index, int turnLimit)
{
    testkit::GameFolder folder(programDir, "bench_vorra");
    testkit::InFolder here(folder.root());
    testkit::AutoPlayer player({.names = {"Ann", "Bob", "Cy"},
                                .computer = true,
                                .seed = static_cast<std::uint32_t>(index + 1),
                                .turnLimit = turnLimit,
                                .statusPercent = kStatusPercent});
    platform::sim::SimOptions options;
    options.programFolder = folder.root().string();
    options.documentsFolder = folder.documents().string();
    options.startSecondOfDay = (6 * 3600 + index * 1237) % 86400;
    options.interactive = true;

    GameRun run;
    const auto start = std::chrono::steady_clock::now();
    const testkit::SessionEnd end = testkit::playSession(player, options, kWatchdogSeconds);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.virtualSeconds = end.virtualSeconds;
    run.turns = player.turns();
    const bool returned = end.returned;
    const std::string& stop = end.stop;

    const bool ended = returned && player.launchedMenu();
    run.reachedLimit = turnLimit > 0 && player.turns() > turnLimit && end.inputEnded;
    if (player.gaveUp()) {
        run.failure = "the game did not end: " + (stop.empty() ? "the player gave up" : stop);
    } else if (returned && !ended) {
        run.failure = "the game ended without starting the menu program";
    } else if (!ended && !run.reachedLimit) {
        run.failure = "the game stopped: " + stop;
    }
    if (!run.failure.empty()) {
        std::printf("game %d (start clock %d s), %d turns, %.1f s virtual: %s; the trace ends:\n", index,
                    options.startSecondOfDay, run.turns, run.virtualSeconds, run.failure.c_str());
        for (const std::string& line : player.traceTail()) std::printf("    %s\n", line.c_str());
        failed = true;
    }
    return run;
}

// Notes the real time at which each trace line is complete.
class TimedTrace : public std::streambuf {
public:
    struct Line {
        std::chrono::steady_clock::time_point at;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }

protected:
    int_type overflow(int_type c) override
    {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c != '\n') {
            line_ += static_cast<char>(c);
            return c;
        }
        lines_.push_back({std::chrono::steady_clock::now(), std::move(line_)});
        line_.clear();
        return c;
    }

private:
    std::string line_;
    std::vector<Line> lines_;
};

// Ten seats of a game under way, the first about to play; at its turn's
// end every digit and W, each answer heard to its end, then Escape and S.
// Gives the milliseconds from each key's delivery to the first line of its
// answer.
std::vector<double> statusLatencies(const fs::path& programDir)
{
    testkit::GameFolder folder(programDir, "bench_status");
    testkit::InFolder here(folder.root());
    game::GameState g;
    g.playerCount = game::kMaxSeats;
    g.currentPlayer = g.playerCount;
    for (int seat = 1; seat <= g.playerCount; ++seat) {
        game::Seat& s = g.seat(seat);
        s.playerName = "Player" + std::to_string(seat);
        s.position = 40 + seat;
        s.cash = 100000 * (seat % 4);
        s.noteCount = seat % 3;
        s.childCount = seat % 2;
        s.lifeInsured = s.ownsStock = true;
    }
    // A spin of 1 takes the first seat to a plain space (58, a painting).
    g.seat(1).position = 57;
    testkit::writeFile(folder.file("vorra.sav"), game::encodeSavedGame(g));
    std::string script = "key space\ndraw 1\n";
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "w"})
        script += std::string("key ") + key + "\n";
    script += "key esc\nkey s\n";

    platform::sim::SimOptions options;
    options.programFolder = folder.root().string();
    options.documentsFolder = folder.documents().string();
    TimedTrace timed;
    std::ostream trace(&timed);
    std::vector<double> ms;
    try {
        platform::sim::SimPlatform sim(platform::sim::parseScript(script), options, trace);
        game::run(sim);
    } catch (const platform::sim::SimStop& e) {
        std::printf("the status keys' game stopped: %s FAILED; the trace ends:\n", e.message().c_str());
        const auto& lines = timed.lines();
        for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
            std::printf("    %s\n", lines[i].text.c_str());
        failed = true;
        return ms;
    }
    // "<time> key 49" then, at the first speak line after it, its answer.
    const auto event = [](const std::string& line) { return line.substr(line.find(' ') + 1); };
    const std::vector<TimedTrace::Line>& lines = timed.lines();
    bool atWait = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string e = event(lines[i].text);
        if (e.rfind("speak0 YOU NOW HAVE ", 0) == 0) atWait = true;
        if (!atWait || e.rfind("key ", 0) != 0) continue;
        const int code = std::atoi(e.c_str() + 4);
        if (code != 'W' && (code < '0' || code > '9')) continue;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (event(lines[j].text).rfind("speak1 ", 0) != 0) continue;
            ms.push_back(std::chrono::duration<double, std::milli>(lines[j].at - lines[i].at).count());
            break;
        }
    }
    if (ms.size() != 11) {
        std::printf("the status keys were answered %zu times, not 11 FAILED\n", ms.size());
        failed = true;
    }
    return ms;
}

const char* verdict(bool ok)
{
    failed = failed || !ok;
    return ok ? "ok" : "OVER BUDGET";
}

void reportTimes(const char* what, std::vector<double> ms, double budget)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double worst = ms.back();
    std::printf("%s: median %.1f ms, worst %.1f ms over %zu (budget %.0f ms) %s\n", what, median, worst, ms.size(),
                budget, verdict(worst < budget));
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path programDir = fs::absolute(argc > 1 ? argv[1] : PROGRAM_DIR);
    if (const std::string missing = testkit::missingGameSound(programDir); !missing.empty()) {
        std::printf("no %s in %s: nothing to measure FAILED\n", missing.c_str(), programDir.c_str());
        return 1;
    }
    testkit::endHungSessions("bench_vorra");

    // Whole games.
    std::vector<double> gameMs;
    std::vector<int> gameTurns;
    double virtualTotal = 0;
    for (int i = 0; i < kTimedGames; ++i) {
        const GameRun run = playGame(programDir, i, 0);
        gameMs.push_back(run.ms);
        gameTurns.push_back(run.turns);
        virtualTotal += run.virtualSeconds;
    }
    reportTimes("whole game of four seats, setup to exit", gameMs, kGameBudgetMs);
    std::sort(gameTurns.begin(), gameTurns.end());
    std::printf("for orientation: %d to %d turns a game, %.0f s of virtual time a game\n", gameTurns.front(),
                gameTurns.back(), virtualTotal / kTimedGames);

    // A hundred turns: a game ends after 90 to 130, so a shorter one is
    // followed by the next game's first turns (its setup counted too).
    std::vector<double> turnMs;
    for (int i = 0; i < kTurnRuns; ++i) {
        double ms = 0;
        for (int turns = 0, game = 0; turns < kTurns; ++game) {
            const GameRun run = playGame(programDir, 100 + 10 * i + game, kTurns - turns);
            if (!run.failure.empty()) break;
            ms += run.ms;
            turns += run.reachedLimit ? kTurns - turns : run.turns;
        }
        turnMs.push_back(ms);
    }
    reportTimes("100 turns of a four-seat game, setup included", turnMs, kTurnsBudgetMs);

    // A status line after its key.
    std::vector<double> statusMs;
    for (int i = 0; i < kStatusRuns; ++i) {
        const std::vector<double> run = statusLatencies(programDir);
        statusMs.insert(statusMs.end(), run.begin(), run.end());
    }
    if (!statusMs.empty()) {
        // In microseconds too: the answer takes far less than a millisecond.
        std::sort(statusMs.begin(), statusMs.end());
        std::printf("a digit or W at a turn's end to its first line, ten seats: median %.0f us, worst %.0f us over "
                    "%zu (budget %.0f ms) %s\n",
                    statusMs[statusMs.size() / 2] * 1000, statusMs.back() * 1000, statusMs.size(), kStatusBudgetMs,
                    verdict(statusMs.back() < kStatusBudgetMs));
    }

    // Memory over a thousand games in one process.
    double baseline = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= kMemoryGames; ++i) {
        playGame(programDir, 1000 + i, 0);
        if (i == kMemoryBaselineGame) baseline = testkit::residentMb();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double last = testkit::residentMb();
    const double growth = last - baseline;
    std::printf("resident memory: %.1f MB after game %d, %.1f MB after game %d, growth %.2f MB (budget %.0f MB) %s\n",
                baseline, kMemoryBaselineGame, last, kMemoryGames, growth, kGrowthBudgetMb,
                verdict(growth < kGrowthBudgetMb));
    std::printf("for orientation: %d games in %.1f s\n", kMemoryGames, seconds);
    return failed ? 1 : 0;
}
