#include "testkit/ReaderChecks.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "board_game/ConsoleProgram.h"
#include "board_game/Game.h"
#include "board_game/Records.h"
#include "board_game/SavedGame.h"
#include "game_menu/ConsoleProgram.h"
#include "platform/sim/Script.h"
#include "platform/sim/SimPlatform.h"
#include "speech_console/Console.h"
#include "testkit/GameFolder.h"

namespace readers {

namespace fs = std::filesystem;
using testkit::InFolder;
using testkit::readFile;
using testkit::writeFile;

namespace {

// Folders of the checks' own, made once and removed at exit: the data
// folder, an empty current directory (the settings and records readers look
// there first) and a documents folder for the game.
class Scratch {
public:
    static Scratch& get()
    {
        static Scratch scratch;
        return scratch;
    }
    fs::path data() const { return root_ / "data"; }
    fs::path cwd() const { return root_ / "cwd"; }
    fs::path documents() const { return root_ / "docs"; }
    fs::path gameData() const { return documents() / "corvanworks"; }

    // The data folders emptied, so that one input never sees another's files.
    void clear() const
    {
        for (const fs::path& dir : {data(), gameData()}) {
            std::error_code ec;
            fs::remove_all(dir, ec);
            fs::create_directories(dir);
        }
    }

private:
    Scratch()
    {
        fs::create_directories(cwd());
        clear();
    }
    testkit::ScratchFolder folder_{"readerchecks"};
    const fs::path& root_ = folder_.path();
};

// ----- the saved game -----

std::string differenceOf(const game::GameState& a, const game::GameState& b)
{
    if (a.playerCount != b.playerCount) return "the player count";
    if (a.computerSeat != b.computerSeat) return "the computer's seat";
    if (a.currentPlayer != b.currentPlayer) return "the current seat";
    if (a.finishedCount != b.finishedCount) return "the finished count";
    if (a.firstFinishPaid != b.firstFinishPaid) return "the first-to-finish flag";
    for (int seat = 1; seat <= game::kMaxSeats; ++seat) {
        if (!(a.seat(seat) == b.seat(seat))) return "seat " + std::to_string(seat);
    }
    return "";
}

// ----- the settings files -----

// A game of one seat, so that the board game writes the first line.
class OneSeat : public console::GameView {
public:
    int playerCount() const override { return 1; }
    int currentPlayer() const override { return 1; }
    std::string playerName(int) const override { return "Ann"; }
    int seatVoice(int) const override { return voice; }
    void setSeatVoice(int, int v) override { voice = v; }
    void setSeatRate(int, int) override {}
    int voice = 0;
};

constexpr int kVoices = 3;

struct SettingsValues {
    int voiceIndex;
    int speechRate;
    int soundVolume;
    std::array<int, console::kMaxSeats + 1> playerVolume;
    bool operator==(const SettingsValues&) const = default;
};

SettingsValues valuesOf(const console::Console& con)
{
    const console::Settings& s = con.settings();
    SettingsValues v{s.voice(), s.rate(), s.soundVolume(), s.seatVolumes()};
    v.playerVolume[0] = 0;  // no seat's
    return v;
}

// Held values that no file sets by chance, so that a value that is not read
// back shows.
void holdOddValues(console::Console& con)
{
    con.useVoice(2);
    con.useRate(7);
    con.useSoundVolume(-1300);
    con.useSeatVolumeForAll(35);
}

// keepsVolumes: the program's settings file keeps the sound volume and
// every seat's speech volume after the voice and the rate.
std::string checkSettings(const console::Program& program, bool keepsVolumes, const std::string& text)
{
    Scratch& scratch = Scratch::get();
    InFolder here(scratch.cwd());
    const std::string& name = program.settingsFile;
    writeFile(scratch.data() / name, text);

    platform::sim::SimOptions options;
    options.voices = kVoices;
    options.programFolder = scratch.cwd().string();
    std::ostringstream trace;
    const char* const keys = "key down\nkey up\nkey up\nkey down\nkey enter\n";
    platform::sim::SimPlatform sim(platform::sim::parseScript(keys), options, trace);

    // As start-up holds them before the file is read.
    console::Console con(program, sim);
    con.setDataFolder(scratch.data().string());
    con.useSeatVolumeForAll(console::kDefaultSeatVolume);
    con.readSettings();
    const SettingsValues read = valuesOf(con);

    // The rate as the player then changes it (down, up, up, down: a rate at
    // either end of an int meets its end) and the quick echo of a key.
    con.allowSpecialKeys(true);
    con.adjustRate();
    con.answerWithKey(platform::Key::A, "a");
    con.echoKey();
    con.useRate(read.speechRate);

    if (read.voiceIndex < 0 || read.voiceIndex >= kVoices) return "a voice that is not installed was taken";
    if (keepsVolumes) {
        if (read.soundVolume < -5000 || read.soundVolume > 0) return "a sound volume out of range was taken";
        for (int seat = 1; seat <= console::kMaxSeats; ++seat) {
            const int v = read.playerVolume[static_cast<size_t>(seat)];
            if (v < 0 || v > 100) return "a speech volume out of range was taken";
        }
    }

    // Written as the program writes it, then read by a console holding
    // other values.
    OneSeat seat;
    con.attachGame(&seat);
    seat.voice = con.settings().voice();
    con.writeSettings();
    const auto written = readFile(scratch.data() / name);
    if (!written) return "the settings file was not written";

    console::Console again(program, sim);
    again.setDataFolder(scratch.data().string());
    holdOddValues(again);
    again.readSettings();
    SettingsValues back = valuesOf(again);
    if (!keepsVolumes) {
        // The file holds only the voice and the rate.
        back.soundVolume = read.soundVolume;
        back.playerVolume = read.playerVolume;
    }
    if (!(back == read)) return "the settings written did not read back as they were read: " + *written;
    return "";
}

// ----- the script -----

std::string secondsText(platform::sim::Micros micros)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld.%06lld", static_cast<long long>(micros / 1'000'000),
                  static_cast<long long>(micros % 1'000'000));
    return buf;
}

// The script as lines that stand for exactly the parsed values.
std::string scriptText(const platform::sim::Script& script)
{
    using platform::sim::ScriptEvent;
    constexpr platform::sim::Micros kLongestLine = 1'000'000'000LL * 1'000'000;  // a wait line's limit
    std::string out;
    for (const ScriptEvent& e : script.events) {
        for (platform::sim::Micros left = e.wait; left > 0;) {
            const platform::sim::Micros part = left < kLongestLine ? left : kLongestLine;
            out += "wait " + secondsText(part) + "\n";
            left -= part;
        }
        switch (e.kind) {
        case ScriptEvent::kKey:
            out += "key vk" + std::to_string(e.code) + "\n";
            break;
        case ScriptEvent::kKeyNow:
            out += "key! vk" + std::to_string(e.code) + "\n";
            break;
        case ScriptEvent::kClose:
            out += "close\n";
            break;
        case ScriptEvent::kSignal:
            out += "signal\n";
            break;
        case ScriptEvent::kSignalNow:
            out += "signal!\n";
            break;
        }
    }
    for (const platform::sim::ScriptDraw& d : script.draws) out += "draw " + std::to_string(d.value) + "\n";
    return out;
}

// The script played to its end by a program that only waits for keys and
// makes a draw at each: every wait, key and draw as the sim delivers it.
std::string playScript(const platform::sim::Script& script)
{
    platform::sim::SimOptions options;
    options.programFolder = Scratch::get().cwd().string();
    std::ostringstream trace;
    platform::sim::SimPlatform sim(script, options, trace);
    platform::Window& window = sim.window();
    window.setHandlers({[&](int) { sim.random().draw(1, 10); }, [] {}});
    const size_t waits = script.events.size() + 1;
    try {
        for (size_t i = 0; i < waits; ++i) window.waitForInput(platform::kForever);
        return "the script did not run out after a wait for each of its keys";
    } catch (const platform::sim::ScriptEnded&) {
    } catch (const platform::sim::SimError&) {
        // A draw out of its range, or a clock run past its end: the script's
        // error, told as such.
    } catch (const platform::Terminated&) {
    }
    return "";
}

// ----- the saved game in the game -----

// Answers for a few turns of whatever the game asks: the title, questions,
// lucky numbers, the turn-end waits with the rate and volume keys (they act
// on the values the file gave) and a replay; then a save.
const char* const kRestoreKeys =
    "key space\n"
    "key y\nkey space\nkey 3\nkey n\nkey space\nkey enter\nkey space\n"
    "key ctrl\nkey up\nkey down\nkey down\nkey enter\nkey f1\nkey space\n"
    "key y\nkey space\nkey 7\nkey n\nkey space\nkey enter\nkey space\n"
    "key f11\nkey up\nkey enter\nkey down\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\n"
    "key enter\nkey enter\nkey enter\nkey enter\nkey down\nkey enter\nkey space\n"
    "key y\nkey space\nkey 1\nkey n\nkey space\nkey enter\nkey space\n"
    "key esc\nkey s\n";

bool spoke(const std::string& trace, const std::string& text)
{
    return trace.find(" speak0 " + text + "\n") != std::string::npos ||
           trace.find(" speak1 " + text + "\n") != std::string::npos;
}

}  // namespace

std::string checkSavedGame(const std::string& bytes)
{
    const bool none = game::holdsNoGame(bytes);
    const auto decoded = game::decodeSavedGame(bytes);
    if (!decoded) return "";
    if (none) return "a file that holds no saved game was read as a game";
    const std::string written = game::encodeSavedGame(*decoded);
    const auto back = game::decodeSavedGame(written);
    if (!back) return "the game read was written as a file that is no game";
    if (const std::string d = differenceOf(*decoded, *back); !d.empty()) {
        return "the game read was written and read back with another " + d;
    }
    if (game::encodeSavedGame(*back) != written) return "the game read back is written differently";
    return "";
}

std::string checkRecords(const std::string& text)
{
    const game::Records held{4'000'000, 4, "02-03-2026", 9'000'000, "02-03-2026", "Held"};
    game::Records read = held;
    if (!game::readRecordsInto(read, text)) {
        if (!(read == held)) return "an unusable records file changed the records held";
        return "";
    }
    // A first field of 0 takes only that field: the rest stays as held.
    game::Records back = read.bestAverage == 0 ? read : game::Records{};
    if (!game::readRecordsInto(back, game::formatRecords(read))) {
        return "the records read were written as a file that is no records file";
    }
    if (!(back == read)) return "the records read were written and read back differently";
    return "";
}

std::string checkVorraSettings(const std::string& text)
{
    return checkSettings(game::consoleProgram(), true, text);
}

std::string checkZindleSettings(const std::string& text)
{
    return checkSettings(menu::consoleProgram(), false, text);
}

std::string checkScript(const std::string& text)
{
    using platform::sim::Script;
    Script script;
    try {
        script = platform::sim::parseScript(text);
    } catch (const platform::sim::SimError&) {
        return "";  // a script error names its line: the script is unusable
    }
    Script back;
    const std::string again = scriptText(script);
    try {
        back = platform::sim::parseScript(again);
    } catch (const platform::sim::SimError& e) {
        return "the script read, written again, is refused: " + e.message();
    }
    if (back.events.size() != script.events.size() || back.draws.size() != script.draws.size()) {
        return "the script read, written again, has other events";
    }
    for (size_t i = 0; i < script.events.size(); ++i) {
        const auto& a = script.events[i];
        const auto& b = back.events[i];
        if (a.kind != b.kind || a.code != b.code || a.wait != b.wait) {
            return "event " + std::to_string(i + 1) + " of the script reads back differently";
        }
    }
    for (size_t i = 0; i < script.draws.size(); ++i) {
        if (script.draws[i].value != back.draws[i].value) return "a draw reads back differently";
    }
    return playScript(script);
}

std::string checkRestore(const std::string& bytes, const std::string& programFolder)
{
    Scratch& scratch = Scratch::get();
    scratch.clear();
    // The game looks for its sounds in the current directory.
    for (const char* sound : {"vorraspin", "vorrastep", "vorrattl", "vorrachan", "vorrag", "vorrawait"}) {
        const std::string file = std::string(sound) + ".wav";
        if (!fs::exists(scratch.cwd() / file)) fs::copy_file(fs::path(programFolder) / file, scratch.cwd() / file);
    }
    InFolder here(scratch.cwd());
    const fs::path saved = scratch.gameData() / "vorra.sav";
    writeFile(saved, bytes);

    platform::sim::SimOptions options;
    options.programFolder = scratch.cwd().string();
    options.documentsFolder = scratch.documents().string();
    std::ostringstream traceStream;
    platform::sim::SimPlatform sim(platform::sim::parseScript(kRestoreKeys), options, traceStream);
    try {
        game::run(sim);
    } catch (const platform::sim::ScriptEnded&) {
        // The keys ran out while the game waited for more.
    } catch (const platform::sim::SimStop& e) {
        return "the game stopped the sim: " + e.message();
    } catch (const std::exception& e) {
        return std::string("the game failed: ") + e.what();
    }
    const std::string trace = traceStream.str();

    const bool usable = !game::holdsNoGame(bytes) && game::decodeSavedGame(bytes).has_value();
    const bool damaged = !usable && !game::holdsNoGame(bytes);
    const bool resumed = spoke(trace, " getting saved game ");
    if (usable && !resumed) return "a saved game that reads was not resumed";
    if (!usable && resumed) return "a file that holds no usable game was resumed";
    if (!usable && !spoke(trace, "Would you like to read the instructions?")) {
        return "a file that holds no usable game did not lead to a new game";
    }
    // A damaged file is kept whole beside, and the player hears so.
    if (damaged) {
        if (readFile(scratch.gameData() / "vorra.sav.bad") != bytes) return "a damaged saved game was not kept aside";
        if (!spoke(trace,
                   "sorry, but the saved game could not be read, it is kept as vorra.sav.bad, a new game begins")) {
            return "a damaged saved game was dropped without a word";
        }
    }
    if (spoke(trace, "game saved")) {
        const auto after = readFile(saved);
        if (!after || !game::decodeSavedGame(*after)) return "the game saved on the way does not read back";
    } else if (!damaged && readFile(saved) != bytes && !spoke(trace, "Thank you for playing P C vorra By Tav Corvan")) {
        return "the saved game changed although the game neither saved nor ended";
    }
    return "";
}

}  // namespace readers
