// The console's play, playLooped, soundsWhole and sayDamagedSounds, with the
// recordings the build generates.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game_menu/ConsoleProgram.h"
#include "speech_console/Contact.h"
#include "tests/speech_console/ConsoleRig.h"

namespace sctest {
namespace {

// The number of sample frames of a PCM WAV file, read from its header.
std::int64_t framesOf(const fs::path& path)
{
    // Walks the chunks of the RIFF file until "data" is found, taking the frame size from "fmt "
    // on the way. A file without a "data" chunk gives 0.
    const std::string bytes = readFile(path);
    auto le = [&](size_t at, int n) {
        std::uint32_t v = 0;
        // WAV numbers are little-endian, so the loop starts at the highest byte: the bytes 34 12
        // give 0x1234.
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<size_t>(i)));
        return v;
    };
    std::uint32_t block = 0;
    // The first chunk starts at 12, after "RIFF", the size and "WAVE". A chunk has 8 bytes of
    // header, four for the name and four for the size.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = le(at + 4, 4);
        // The bytes per frame stand 12 bytes into the body of "fmt ", which itself starts 8 bytes
        // after the chunk's name.
        if (id == "fmt ") block = le(at + 8 + 12, 2);
        // The size of the data divided by the bytes per frame: 4000 bytes at 2 a frame are 2000
        // frames. If "data" comes before "fmt ", block is still 0 and the division is avoided.
        if (id == "data") return block ? size / block : 0;
        // Chunks are padded to an even length, and the padding byte is not counted in size.
        at += 8 + size + (size & 1);
    }
    return 0;
}

double lengthAt(const std::string& sound, int frequency)
{
    // Uses the frequency the sound is played at, not the one in its header; doubling it halves the
    // length.
    return static_cast<double>(framesOf(fs::path(PROGRAM_DIR) / sound)) / frequency;
}

// ----- soundsWhole -------------------------------------------------------------------

TEST_F(ConsoleTest, SoundsWholeTestsTheProgramsFilesInTheCurrentFolder)
{
    struct Case {
        const char* name;
        console::Program program;
        std::function<void(const fs::path&)> spoil;
        bool whole;
    };
    auto resize = [](const char* file, int by) {
        // A negative `by` is converted to unsigned and wraps, so adding -1 still gives a size one
        // byte smaller.
        return [file, by](const fs::path& dir) { fs::resize_file(dir / file, fs::file_size(dir / file) + by); };
    };
    auto remove = [](const char* file) { return [file](const fs::path& dir) { fs::remove(dir / file); }; };
    // One more separator in the menu's music, its size kept.
    auto extraField = [](const fs::path& dir) {
        std::string bytes = readFile(dir / "zindle1.wav");
        // Picks a byte that is neither a comma nor part of a line end. Overwriting a comma would
        // change nothing, and overwriting a line end would join two lines.
        const size_t at = bytes.find_first_not_of(",\r\n", bytes.size() / 2);
        bytes[at] = ',';
        writeFile(dir / "zindle1.wav", bytes);
    };
    const console::Program game = game::consoleProgram();
    const console::Program menu = menu::consoleProgram();
    const std::vector<Case> cases = {
        {"the generated files", game, [](const fs::path&) {}, true},
        {"names in another case", game,
         [](const fs::path& dir) { fs::rename(dir / "vorrattl.wav", dir / "VorraTtl.WAV"); }, true},
        {"no vorrattl.wav", game, remove("vorrattl.wav"), false},
        {"no vorraspin.wav", game, remove("vorraspin.wav"), false},
        {"vorraspin.wav a byte longer", game, resize("vorraspin.wav", 1), false},
        {"vorrastep.wav a byte shorter", game, resize("vorrastep.wav", -1), false},
        {"vorrattl.wav a byte longer", game, resize("vorrattl.wav", 1), false},
        {"the menu's music", menu, [](const fs::path&) {}, true},
        {"no zindle1.wav", menu, remove("zindle1.wav"), false},
        {"zindle1.wav a byte shorter", menu, resize("zindle1.wav", -1), false},
        {"zindle1.wav with a field more", menu, extraField, false},
    };
    for (const Case& c : cases) {
        // Starts from an empty folder, so damage from one case does not reach the next and
        // copy_file finds no file in its way.
        const fs::path dir = scratch / "case";
        fs::remove_all(dir);
        fs::create_directory(dir);
        for (const char* file : {"vorraspin.wav", "vorrastep.wav", "vorrattl.wav", "zindle1.wav"}) {
            fs::copy_file(fs::path(PROGRAM_DIR) / file, dir / file);
        }
        c.spoil(dir);
        fs::current_path(dir);
        Rig rig("", defaultOptions(), c.program);
        const bool whole = rig.con.soundsWhole();
        // Leaves the case's folder before the next round removes it, since Windows refuses to
        // delete a current folder.
        fs::current_path(scratch);
        EXPECT_EQ(whole, c.whole) << c.name;
        EXPECT_EQ(rig.events(), Lines{}) << c.name;
    }

    // The program's folder holds them all, but they are looked up here.
    Rig rig("");
    EXPECT_FALSE(rig.con.soundsWhole());
}

// ----- play and playLooped -----------------------------------------------------------

TEST_F(ConsoleTest, PlayLastsTheSoundAtItsRateAndAKeyStaysPending)
{
    // The same recording lasts a different time at each frequency, so the expected length is
    // worked out anew. The key at one second neither stops the sound nor gets lost: "stop" comes
    // after it, at the full length.
    for (int frequency : {11026, 10000, 22050}) {
        // The key comes a second into the sound.
        Rig rig("wait 1\nkey! a\n");
        rig.con.playSoundsAt(frequency);
        rig.con.useSoundVolume(-300);
        ASSERT_TRUE(rig.run([&] { rig.con.play("vorraspin"); })) << rig.trace();
        const std::string f = std::to_string(frequency);
        EXPECT_EQ(rig.events(), (Lines{"play vorraspin.wav once " + f + " -300", "key 65", "stop vorraspin.wav"}))
            << rig.trace();
        EXPECT_NEAR(rig.now(), lengthAt("vorraspin.wav", frequency), 2e-6) << f;
        EXPECT_GT(rig.now(), 1.0);
        EXPECT_EQ(rig.con.keys().last(), Key::A) << f;
        EXPECT_FALSE(rig.sim.sound().playing());
    }
}

TEST_F(ConsoleTest, TitleMusicStartsLoopingAndReturnsAtOnce)
{
    Rig rig("");
    rig.con.useSoundVolume(-200);
    rig.con.playLooped("vorrattl");
    EXPECT_EQ(rig.events(), (Lines{"play vorrattl.wav loop 11026 -200"}));
    EXPECT_DOUBLE_EQ(rig.now(), 0.0);
    // Waiting a second longer than one pass tells a loop from a sound played once, which would
    // have ended by then.
    rig.con.pauseFor(lengthAt("vorrattl.wav", 11026) + 1);
    EXPECT_TRUE(rig.sim.sound().playing());  // still, past its length
}

// ----- sayDamagedSounds ----------------------------------------------------------------------

TEST_F(ConsoleTest, DamagedSoundsMessageIsSaidWithAPause)
{
    Rig rig("");
    rig.con.sayDamagedSounds();
    const std::string first = std::string("speak0 sorry, but one or more of the sound files seem to be corrupt.") +
                              console::contact::kSpokenAddress;
    const std::string second = std::string("speak0 ") + console::contact::kSpelledAddress;
    EXPECT_EQ(rig.events(), (Lines{first, second}));
    // Each text takes 0.06 s a character; 0.2 s lie between them, none after.
    const double firstLength = 0.06 * static_cast<double>(first.size() - 7);
    const double secondLength = 0.06 * static_cast<double>(second.size() - 7);
    EXPECT_NEAR(rig.timeOf(second), firstLength + 0.2, 1e-3);
    EXPECT_NEAR(rig.now(), firstLength + 0.2 + secondLength, 1e-3);
}

}  // namespace
}  // namespace sctest
