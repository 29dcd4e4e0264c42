// vorra_soak: whole games of vorra in a row, in one process, on the
// simulated platform, with random draws and an automatic player that answers
// every question, now and then with a key nobody expects, and now and then
// saves the game (the next start resumes it). After every settlement the
// player who moved has no debt ("YOU NOW HAVE " is never followed by "-");
// every game ends with the standings of every seat, the winner and the
// records, the records file holds what was said, and the saved game is the
// no-game marker again; every game saved along the way reads back and
// resumes with the next seat's turn, its place and money as saved.
// Resident memory after game 10 and after the last is reported; over 100
// games or more it must not grow by a megabyte (not under a sanitizer).
//
//   vorra_soak [GAMES] [--seed N] [--program-dir DIR]     (default 20 games)
// Exit status 1 when a check fails.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/AutoGame.h"
#include "testkit/AutoPlayer.h"
#include "board_game/Game.h"
#include "board_game/Money.h"
#include "board_game/Records.h"
#include "board_game/SavedGame.h"
#include "testkit/ReaderChecks.h"
#include "platform/sim/SimPlatform.h"
#include "platform/sim/Trace.h"
#include "tests/robustness/FolderChecks.h"

namespace fs = std::filesystem;
using robustness::readFile;

namespace {

constexpr int kMemoryBaselineGame = 10;
constexpr int kMemoryCheckedFrom = 100;
constexpr double kGrowthLimitMb = 1.0;
constexpr int kSessionLimit = 60;
constexpr int kStrayKeyPercent = 4;
constexpr int kSavePercent = 2;
// A session that neither ends nor waits takes the program down.
constexpr unsigned kWatchdogSeconds = 120;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const char* const kNames[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Flo", "Gus", "Ivo", "Jo"};

int failures = 0;

// The money of a standings line "NAME Finishes with [ zero ]X dollars".
std::optional<game::Money> standingsMoney(const std::string& text)
{
    const std::size_t at = text.rfind(" Finishes with ");
    if (at == std::string::npos || !text.ends_with(" dollars")) return std::nullopt;
    std::string number = text.substr(at + 15, text.size() - 8 - (at + 15));
    if (number == " zero ") return 0;
    number.erase(std::remove(number.begin(), number.end(), ','), number.end());
    try {
        std::size_t used = 0;
        const long long n = std::stoll(number, &used);
        if (used != number.size()) return std::nullopt;
        return n;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The first turn a resumed game plays: the seat after the one saved, passing
// over lost turns and seats out of play, as the turn loop does.
std::vector<std::string> firstTurnOf(game::GameState g)
{
    int seat = g.currentPlayer;
    for (int passes = 0; passes < 3 * game::kMaxSeats; ++passes) {
        seat = seat + 1 > g.playerCount ? 1 : seat + 1;
        game::Seat& s = g.seat(seat);
        if (s.loseTurn == 1) {
            s.loseTurn = 0;
            continue;
        }
        if (s.outOfPlay()) continue;
        return {platform::sim::escapeText(s.playerName + " player " + game::countText(seat) + " at space " +
                                          game::countText(s.position)),
                "YOU HAVE " + (s.cash == 0 ? std::string(" zero ") : game::formatMoney(s.cash)) + " dollars "};
    }
    return {};
}

// The best score's name as the records file gives it back from the name the
// game said (escaped as in the trace): cut at a comma, line breaks as blanks,
// blanks and tabs around it dropped.
std::string recordedName(std::string said)
{
    for (const char* breakEscape : {"\\r", "\\n"}) {
        for (std::size_t at; (at = said.find(breakEscape)) != std::string::npos;) said.replace(at, 2, " ");
    }
    said = said.substr(0, said.find(','));
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string blank : {" ", "\\t"}) {
            if (said.starts_with(blank)) said.erase(0, blank.size()), trimmed = true;
            if (said.ends_with(blank)) said.erase(said.size() - blank.size()), trimmed = true;
        }
    }
    return said;
}

struct Totals {
    int games = 0;
    int sessions = 0;
    int saves = 0;
    int turns = 0;
    int strayKeys = 0;
    int settlements = 0;
};

class Soak {
public:
    // Every game runs in one folder, its current directory: the records
    // file carries over from game to game, as for a real user.
    Soak(const fs::path& programDir, std::uint32_t seed) : folder_(programDir), here_(folder_.root()), random_(seed) {}

    // One whole game, over as many sessions as its saves make.
    void playGame(int index)
    {
        game_ = index;
        const int people = pick(1, 100) <= 60 ? pick(1, 4) : pick(5, 9);
        std::vector<std::string> names(kNames, kNames + people);
        const bool computer = people == 1 || pick(0, 1) == 1;
        std::optional<game::GameState> resumed;
        int maxSeat = 0;
        for (int session = 0;; ++session) {
            if (session == kSessionLimit)
                return fail("the game did not end in " + std::to_string(session) + " sessions");
            ++totals_.sessions;
            std::vector<std::string> said;
            testkit::AutoPlayer player({.names = names,
                                        .computer = computer,
                                        .seed = static_cast<std::uint32_t>(random_()),
                                        .strayKeyPercent = kStrayKeyPercent,
                                        .savePercent = kSavePercent,
                                        .onSpoken = [&](const std::string& text) { said.push_back(text); }});
            const std::string stop = runSession(player, index * 7919 + session * 104729);
            totals_.turns += player.turns();
            totals_.strayKeys += player.strayKeys();
            const auto failed = [&](const std::string& what) {
                fail(what + " (session " + std::to_string(session + 1) + ")");
                for (const std::string& line : player.traceTail()) std::printf("    %s\n", line.c_str());
            };
            if (!stop.empty()) return failed(stop);
            if (!player.launchedMenu()) return failed("the game ended without starting the menu program");

            if (!checkSettlements(said)) return failed("a player who moved was left in debt");
            for (const std::string& text : said) {
                const std::size_t at = text.rfind(" player  ");
                if (at != std::string::npos && text.find(" at space ", at) != std::string::npos) {
                    maxSeat = std::max(maxSeat, std::atoi(text.c_str() + at + 9));
                }
            }
            if (resumed) {
                const std::string problem = checkResumed(said, *resumed);
                if (!problem.empty()) return failed(problem);
            }
            if (std::find(said.begin(), said.end(), "game saved") != said.end()) {
                ++totals_.saves;
                const auto bytes = readFile(folder_.data() / "vorra.sav");
                resumed = bytes ? game::decodeSavedGame(*bytes) : std::nullopt;
                if (!resumed) return failed("the game saved does not read back");
                if (const std::string p = readers::checkSavedGame(*bytes); !p.empty()) return failed(p);
                continue;
            }
            const std::string problem = checkEnd(said, resumed ? resumed->playerCount : maxSeat);
            if (!problem.empty()) return failed(problem);
            ++totals_.games;
            return;
        }
    }

    const Totals& totals() const { return totals_; }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void fail(const std::string& what)
    {
        ++failures;
        std::printf("game %d: %s FAILED\n", game_, what.c_str());
    }

    // "" when the session ended by itself.
    std::string runSession(testkit::AutoPlayer& player, int clockSeed)
    {
        platform::sim::SimOptions options;
        options.programFolder = folder_.root().string();
        options.documentsFolder = folder_.documents().string();
        options.startSecondOfDay = clockSeed % 86400;
        options.interactive = true;
        std::string stop = testkit::playSession(player, options, kWatchdogSeconds).stop;
        if (player.gaveUp()) stop = "the game did not end: " + (stop.empty() ? "the player gave up" : stop);
        return stop;
    }

    bool checkSettlements(const std::vector<std::string>& said)
    {
        for (const std::string& text : said) {
            if (!text.starts_with("YOU NOW HAVE ")) continue;
            ++totals_.settlements;
            if (text.compare(13, 1, "-") == 0) return false;
        }
        return true;
    }

    // The resumed game starts with the turn of the seat after the one saved.
    static std::string checkResumed(const std::vector<std::string>& said, const game::GameState& saved)
    {
        const auto at = std::find(said.begin(), said.end(), " getting saved game ");
        if (at == said.end()) return "the game saved was not resumed";
        const std::vector<std::string> expected = firstTurnOf(saved);
        auto turn = std::find(at, said.end(), expected.empty() ? std::string() : expected[0]);
        if (expected.empty() || turn == said.end() || turn + 1 == said.end()) {
            return "the resumed game did not begin with " + (expected.empty() ? "a turn" : expected[0]);
        }
        if (*(turn + 1) != expected[1]) return "the resumed game said " + *(turn + 1) + " for " + expected[1];
        return "";
    }

    // The standings of every seat, the winner, and records that say what
    // the file holds; the saved game is the marker again.
    std::string checkEnd(const std::vector<std::string>& said, int seats)
    {
        auto heading = std::find_if(said.begin(), said.end(), [](const std::string& t) {
            return t == "THE WINNER IS" || t == "THE INSTANT WINNER IS";
        });
        if (heading == said.end()) return "the game ended without naming a winner";
        // The first standings: the lines before the heading.
        std::vector<game::Money> money;
        for (auto it = heading; it != said.begin() && money.size() < static_cast<size_t>(seats) + 1;) {
            --it;
            if (*it == " ") continue;  // each line is waited for with a blank
            const auto m = standingsMoney(*it);
            if (!m) break;
            money.insert(money.begin(), *m);
        }
        if (money.size() != static_cast<size_t>(seats)) {
            return "the standings named " + std::to_string(money.size()) + " of " + std::to_string(seats) + " seats";
        }
        const auto average = std::find_if(heading, said.end(),
                                          [](const std::string& t) { return t.starts_with("THIS GAMES AVERAGE  "); });
        if (average == said.end() || said.end() - average < 3) return "the records were not read out";
        game::Money total = 0;
        for (game::Money m : money) total += m;
        const game::Money gameAverage = total / seats;
        if (*average != "THIS GAMES AVERAGE  " + game::formatMoney(gameAverage) + " dollars") {
            return "the game's average was said as " + *average;
        }

        const auto text = readFile(folder_.data() / "vorrarecs.txt");
        game::Records r;
        if (!text || !game::readRecordsInto(r, *text)) return "the records file does not read";
        if (r.bestAverage < gameAverage) return "the best average is below this game's";
        const std::string high = "High game was played " + r.bestAverageDate + " by" +
                                 game::countText(r.bestAveragePlayers) + " players with an average of " +
                                 game::formatMoney(r.bestAverage) + " dollars";
        const std::string best = " Had the best game on " + r.bestScoreDate + " With a score of " +
                                 game::formatMoney(r.bestScore) + " dollars";
        const std::string& bestSaid = *(average + 2);
        const std::size_t name = bestSaid.rfind(best);
        if (*(average + 1) != high) return "the records file holds " + high + " but the game said " + *(average + 1);
        if (name == std::string::npos || name + best.size() != bestSaid.size() ||
            recordedName(bestSaid.substr(0, name)) != platform::sim::escapeText(r.bestScoreName)) {
            return "the records file holds " + r.bestScoreName + best + " but the game said " + bestSaid;
        }

        const auto sav = readFile(folder_.data() / "vorra.sav");
        if (!sav || !game::holdsNoGame(*sav)) return "the saved game is not the no-game marker after the end";
        return "";
    }

    robustness::GameFolder folder_;
    robustness::InFolder here_;
    std::mt19937 random_;
    Totals totals_;
    int game_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    int games = 20;
    std::uint32_t seed = 1;
    fs::path programDir = PROGRAM_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--program-dir" && i + 1 < argc) {
            programDir = argv[++i];
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
            games = std::atoi(arg.c_str());
        } else {
            std::fprintf(stderr, "usage: vorra_soak [GAMES] [--seed N] [--program-dir DIR]\n");
            return 2;
        }
    }
    testkit::endHungSessions("vorra_soak");

    Soak soak(fs::absolute(programDir), seed);
    double baseline = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= games; ++i) {
        soak.playGame(i);
        if (i == kMemoryBaselineGame) baseline = testkit::residentMb();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double last = testkit::residentMb();

    const Totals& t = soak.totals();
    std::printf("%d of %d games played to the end in %.1f s: %d sessions, %d games saved and resumed, %d turns, "
                "%d settlements, %d stray keys (seed %u)\n",
                t.games, games, seconds, t.sessions, t.saves, t.turns, t.settlements, t.strayKeys, seed);
    if (games >= kMemoryBaselineGame) {
        const double growth = last - baseline;
        const bool checked = games >= kMemoryCheckedFrom && !kSanitized;
        std::printf("resident memory: %.1f MB after game %d, %.1f MB after game %d, growth %.2f MB%s\n", baseline,
                    kMemoryBaselineGame, last, games, growth,
                    checked ? (growth < kGrowthLimitMb ? " ok" : " FAILED") : " (not checked)");
        if (checked && growth >= kGrowthLimitMb) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
