#pragma once
// The speech console played on the simulated platform: a console with the
// game's description over a SimPlatform that traces into a string, a small fake of the game for
// the players and their names, and a scratch folder that is the current
// directory while a test runs.

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_game/ConsoleProgram.h"
#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"
#include "speech_console/Console.h"
#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace sctest {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using console::Answer;
using platform::Key;
using platform::sim::SimOptions;

// The players the console asks the game about.
class FakeGame : public console::GameView {
public:
    int playerCount() const override { return static_cast<int>(names.size()); }
    int currentPlayer() const override { return current; }
    std::string playerName(int seat) const override { return names.at(static_cast<size_t>(seat - 1)); }
    int seatVoice(int seat) const override { return voices.at(static_cast<size_t>(seat)); }
    void setSeatVoice(int seat, int voice) override { voices.at(static_cast<size_t>(seat)) = voice; }
    void setSeatRate(int seat, int rate) override { rates.at(static_cast<size_t>(seat)) = rate; }

    std::vector<std::string> names;
    int current = 1;
    // Seats are 1 to console::kMaxSeats; slot 0 is unused.
    std::array<int, console::kMaxSeats + 1> voices{};
    std::array<int, console::kMaxSeats + 1> rates{};
};

inline SimOptions defaultOptions()
{
    SimOptions options;
    options.programFolder = PROGRAM_DIR;  // the generated sounds
    options.documentsFolder = "";         // none known
    options.voices = 3;
    return options;
}

// The game's description without the line F3 adds for the game's own keys,
// so that the console's tests hear the special-key list alone.
inline console::Program gameProgram()
{
    console::Program program = game::consoleProgram();
    program.specialKeyAfterword.clear();
    return program;
}

// A console on a simulated platform playing `script`, by default the game's.
struct Rig {
    explicit Rig(const std::string& script, SimOptions options = defaultOptions(),
                 console::Program program = gameProgram())
        : sim(platform::sim::parseScript(script), std::move(options), out), con(std::move(program), sim)
    {
        con.attachGame(&game);
    }

    // Runs the routine; false when the script ran out while it waited.
    bool run(const std::function<void()>& routine)
    {
        try {
            routine();
            return true;
        } catch (const platform::sim::ScriptEnded&) {
            return false;
        }
    }

    // The trace lines with their times.
    Lines timed() const
    {
        Lines lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The trace events without their times, `end script` left out.
    Lines events() const
    {
        Lines lines;
        for (const std::string& line : timed()) {
            std::string event = line.substr(line.find(' ') + 1);
            if (event != "end script") lines.push_back(event);
        }
        return lines;
    }
    // Only what was spoken.
    Lines spoken() const
    {
        Lines lines;
        for (const std::string& e : events()) {
            if (e.rfind("speak", 0) == 0) lines.push_back(e);
        }
        return lines;
    }
    // The virtual time of the first event equal to `event` (-1 when none).
    double timeOf(const std::string& event) const
    {
        for (const std::string& line : timed()) {
            size_t space = line.find(' ');
            if (line.substr(space + 1) == event) return std::stod(line.substr(0, space));
        }
        return -1;
    }
    // The virtual time of the last event (0 when none).
    double lastTime() const
    {
        const Lines lines = timed();
        return lines.empty() ? 0 : std::stod(lines.back().substr(0, lines.back().find(' ')));
    }
    std::string trace() const { return out.str(); }
    double now() const { return sim.elapsedSeconds(); }

    std::ostringstream out;
    platform::sim::SimPlatform sim;
    FakeGame game;
    console::Console con;
};

inline std::string readFile(const fs::path& path)
{
    return testkit::fileText(path);
}

// Into a folder made as needed.
inline void writeFile(const fs::path& path, const std::string& data)
{
    fs::create_directories(path.parent_path());
    testkit::writeFile(path, data);
}

// The names in a folder, sorted.
inline Lines listing(const fs::path& folder)
{
    Lines names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every test runs in a scratch folder of its own, as its current directory.
class ConsoleTest : public ::testing::Test {
protected:
    // Copies one of the generated sounds into the current directory.
    void copySound(const std::string& name, const std::string& as = "")
    {
        fs::copy_file(fs::path(PROGRAM_DIR) / name, scratch / (as.empty() ? name : as));
    }

    testkit::ScratchFolder scratchFolder{"console"};
    fs::path scratch = scratchFolder.path();
    testkit::InFolder here{scratch};
};

// The texts that readInstructions and readSpecialKeys queue, written out whole.
inline const std::string kInstructions =
    "Vorra game instructions. "
    "The object of the board game of vorra is to retire with the most money.  To play, you spin the wheel and "
    "move that many spaces on the board. "
    "Along the way you will be asked such questions as if you want to go to college, buy insurance, buy stocks "
    "etc. "
    "If you land on a lucky day you will be asked to pick 2 numbers between 1 and 10.  You then spin the wheel "
    "and if it lands on one of the numbers you picked you win. "
    "If you buy stock and play the stock market you spin the wheel.  If it lands on 1, 2 or 3 you lose money, "
    "If it lands on 4, 5, 6, or 7 you break even, If  it lands on 8, 9 or 10, you win money. "
    "If you choose 1 for the number of players you will automatically have A. computer opponent.  Other wise "
    "you will be asked if you want one.   "
    "The game ends just past the day of reckoning at space 154.";

inline const std::string kSpecialKeys =
    "Special Key Instructions. F1. repeat turn. F2. reed game instructions. F3. reed special key instructions. "
    "F11. adjust volume of speech and sounds. F12. change voice. Control Key. adjust rate of speech. Escape "
    "Key. exit or save game.";

// echoKey's echo of a character at the rate 0.
inline Lines echo(const std::string& character)
{
    return {"rate 5", "purge", "speak1 " + character, "rate 0"};
}

inline Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace sctest
