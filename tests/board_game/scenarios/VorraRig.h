#pragma once
// Plays the board game through vorra-sim in a scratch folder: the sounds
// beside it, a documents folder whose data folder holds the game's files,
// and saved games made to order to start a scenario anywhere on the board.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_game/GameState.h"
#include "board_game/SavedGame.h"
#include "testkit/SimRun.h"
#include "tests/board_game/SameGame.h"

namespace scenario {

using Lines = std::vector<std::string>;

// The keys of a new game's setup up to its first turn, for players named
// `names` (typed as they stand, each confirmed, first voice, car insurance
// and college yes), with the computer (its name drawn, first voice) when
// `computer` or when there is one name only.
inline std::string setupScript(const std::vector<std::string>& names, bool computer)
{
    std::string s = "key space\nkey n\nkey n\n";
    s += "key " + std::to_string(names.size()) + "\nkey y\n";
    if (names.size() > 1) s += computer ? "key y\n" : "key n\n";
    for (const std::string& name : names) {
        s += "type " + name + "\nkey enter\nkey y\nkey y\nkey y\nkey y\n";
    }
    if (computer || names.size() == 1) s += "draw 4\nkey enter\nkey y\nkey y\n";
    s += "key space\n";
    return s;
}

// A game under way: seats named as given, every one on the college route's
// start with 100,000, the turn about to pass to seat `next`.
inline game::GameState gameOf(const std::vector<std::string>& names, int computerSeat = 0, int next = 1)
{
    game::GameState g;
    g.playerCount = static_cast<int>(names.size());
    g.computerSeat = computerSeat;
    g.currentPlayer = next == 1 ? g.playerCount : next - 1;
    for (int seat = 1; seat <= g.playerCount; ++seat) {
        game::Seat& s = g.seat(seat);
        s.playerName = names[static_cast<size_t>(seat - 1)];
        s.position = 0;
        s.cash = 100000;
    }
    return g;
}

class VorraScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"vorraspin", "vorrastep", "vorrattl", "vorrachan", "vorrag", "vorrawait"}) {
            fs::copy_file(std::string(SOUND_DIR) + "/" + name + ".wav", dir.path() / (std::string(name) + ".wav"));
        }
        fs::create_directories(dataFolder());
    }

    fs::path documents() const { return dir.path() / "docs"; }
    fs::path dataFolder() const { return documents() / "corvanworks"; }
    std::string dataFile(const std::string& name) const { return dir.read("docs/corvanworks/" + name); }

    void saveGame(const game::GameState& g) const { dir.write("docs/corvanworks/vorra.sav", game::encodeSavedGame(g)); }
    std::optional<game::GameState> savedGame() const { return game::decodeSavedGame(dataFile("vorra.sav")); }
    // A stand-in for the menu program beside the game.
    void menuProgram() const { dir.program("zindle"); }

    SimResult run(const std::string& script, const std::string& options = "")
    {
        return runSim(VORRA_SIM,
                      "--dir '" + dir.path().string() + "' --documents '" + documents().string() + "' " + options,
                      script, dir.path());
    }

    // What was spoken (speak0/speak1 lines, texts only), from the first line
    // equal to `from` on (from the start when "").
    static Lines spokenFrom(const SimResult& r, const std::string& from = "")
    {
        Lines out;
        bool on = from.empty();
        for (const TraceLine& l : r.lines) {
            if (l.event.rfind("speak", 0) != 0) continue;
            const std::string text = l.event.substr(7);
            if (!on && text == from) on = true;
            if (on) out.push_back(text);
        }
        return out;
    }
    static bool said(const SimResult& r, const std::string& text)
    {
        const Lines all = spokenFrom(r);
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    ScratchDir dir;
};

}  // namespace scenario

// ---------------------------------------------------------------------------
// Helpers of the setup, turn, money, turn-end and way-out scenarios.

namespace scenario {

// The turn-end wait's reminder and the escape menu's prompt, as spoken.
inline const std::string kReminder = "press the f 1 key to repeat or the space bar to continue";
inline const std::string kEscapePrompt = " press e to exit game, s to save game, or r to resume game";
// What a yes/no question asked again after a key that answered neither adds, once.
inline const std::string kYesNoHint = "press y for yes or n for no";

// The lines of `all` from the first one equal to `from` (the start when "")
// up to, not including, the first later one equal to `to` (the end when "").
inline Lines slice(const Lines& all, const std::string& from, const std::string& to = "")
{
    auto first = from.empty() ? all.begin() : std::find(all.begin(), all.end(), from);
    if (first == all.end()) return {};
    auto last = to.empty() ? all.end() : std::find(first + 1, all.end(), to);
    return Lines(first, last);
}

inline int countOf(const Lines& lines, const std::string& text)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// The trace's events (without times) that begin with one of the prefixes.
inline Lines eventsWith(const SimResult& r, const std::vector<std::string>& prefixes)
{
    Lines out;
    for (const TraceLine& l : r.lines) {
        for (const std::string& p : prefixes) {
            if (l.event.rfind(p, 0) == 0) {
                out.push_back(l.event);
                break;
            }
        }
    }
    return out;
}

// The scenario rig, with runs that cannot hang a test: a program still
// running after `seconds` of real time is stopped (exit code 124).
class VorraPlay : public VorraScenario {
protected:
    SimResult runFor(const std::string& script, const std::string& options = "", int seconds = 30)
    {
        return runSim("timeout",
                      std::to_string(seconds) + " '" + std::string(VORRA_SIM) + "' --dir '" + dir.path().string() +
                          "' --documents '" + documents().string() + "' " + options,
                      script, dir.path());
    }
    static Lines spoken(const SimResult& r) { return spokenFrom(r); }
    // An empty data folder, as for a new user (between the rows of a table).
    void freshData() const
    {
        fs::remove_all(dataFolder());
        fs::create_directories(dataFolder());
    }
    // One turn of a game of one seat made to order: the title ended, `keys`
    // (draws and answers) during the turn, Escape and S at its end. Gives the
    // run, what was said from the seat's opening announcement up to the
    // reminder, and the seat as it was saved.
    struct LoneTurn {
        SimResult run;
        Lines said;
        std::optional<game::Seat> after;
    };
    LoneTurn playLoneTurn(const game::Seat& before, const std::string& keys, const std::string& options = "")
    {
        freshData();
        game::GameState g = gameOf({before.playerName});
        g.seat(1) = before;
        saveGame(g);
        LoneTurn t;
        t.run = runFor("key space\n" + keys + "key esc\nkey s\n", options);
        const std::string opening = before.playerName + " player  1 at space  " + std::to_string(before.position);
        t.said = slice(spoken(t.run), opening, kReminder);
        if (const auto saved = savedGame()) t.after = saved->seat(1);
        return t;
    }
    // The file's bytes, or "(none)" when it is not there.
    std::string dataBytes(const std::string& name) const
    {
        return fs::exists(dataFolder() / name) ? dataFile(name) : "(none)";
    }
};

}  // namespace scenario

// ---------------------------------------------------------------------------
// Helpers of the scenarios played from a saved game made to order.

namespace scenario {

// The line that opens a turn: "Ann player  1 at space  34".
inline std::string opening(const std::string& name, int seat, int position)
{
    return name + " player  " + std::to_string(seat) + " at space  " + std::to_string(position);
}

// One draw line for each number, in order.
inline std::string draws(const std::vector<int>& numbers)
{
    std::string s;
    for (int n : numbers) s += "draw " + std::to_string(n) + "\n";
    return s;
}

// What was spoken after the n-th turn-end reminder (1 = the first), up to
// the next one: the replay that F1 asks for, or the next turn.
inline Lines afterReminder(const Lines& all, int n)
{
    auto next = all.begin();
    for (int i = 0; i < n; ++i) {
        const auto at = std::find(next, all.end(), kReminder);
        if (at == all.end()) return {};
        next = at + 1;
    }
    return Lines(next, std::find(next, all.end(), kReminder));
}

// "wait S" and "key! NAME": the key typed a fifth of a second into the first
// `event` of `learn` (a whole trace event, "speak1 " and the text), timed
// from the key before it.
inline std::string typedInto(const SimResult& learn, const std::string& event, const std::string& key)
{
    double previousKey = -1;
    for (const TraceLine& l : learn.lines) {
        if (l.event.rfind("key ", 0) == 0) previousKey = l.time;
        if (l.event != event) continue;
        EXPECT_GE(previousKey, 0) << learn.text();
        return "wait " + std::to_string(l.time + 0.2 - previousKey) + "\nkey! " + key + "\n";
    }
    ADD_FAILURE() << "never: " << event << "\n" << learn.text();
    return "";
}

// True when `run` stands in `all` as one unbroken stretch.
inline bool containsRun(const Lines& all, const Lines& run)
{
    return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end();
}

// Turns played from a game made to order and saved where the game finds it.
class VorraTurns : public VorraPlay {
protected:
    // The game g resumed after the title's key, then the script.
    SimResult play(const game::GameState& g, const std::string& script, const std::string& options = "")
    {
        saveGame(g);
        return runFor("key space\n" + script, options);
    }
    // As play, then Escape and S at the next turn-end wait: savedGame() is
    // the state the turns left.
    SimResult playAndSave(const game::GameState& g, const std::string& script, const std::string& options = "")
    {
        return play(g, script + "key esc\nkey s\n", options);
    }
};

}  // namespace scenario

namespace scenario {

// Lines one after the other: a table's common lines, then its own.
inline Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace scenario
