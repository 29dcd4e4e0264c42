// The recordings that sounds/make_sounds writes beside the programs, and the
// constants of the start-up checks that must match them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_game/ConsoleProgram.h"
#include "game_menu/ConsoleProgram.h"
#include "speech_console/SoundFiles.h"
#include "testkit/ScratchFolder.h"

namespace fs = std::filesystem;
namespace sf = console::sound_files;

namespace {

// The same seven files stand in kExpected below. A new sound belongs in both lists: this one
// drives the byte comparison at the end, the other the checks of rate, length, level and edges.
const char* const kNames[] = {"vorraspin.wav", "vorrastep.wav", "vorrattl.wav", "vorrachan.wav",
                              "vorrag.wav",    "vorrawait.wav", "zindle1.wav"};

std::string readBytes(const fs::path& path)
{
    // Binary mode keeps a CR LF pair among the samples from being changed on Windows. A file that
    // cannot be opened gives an empty string, which parse reports as "not RIFF WAVE" and the
    // determinism test refuses by itself.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string soundBytes(const std::string& name)
{
    return readBytes(fs::path(SOUNDS_DIR) / name);
}

// Builds a little-endian number from its highest byte down: the bytes 11 2B (hex) give 0x2B11,
// which is 11025. The cast to unsigned char stops a byte above 0x7F from being sign-extended over
// the others. The caller must make sure that `at + bytes` lies within the string, and at most 4
// bytes fit the result.
std::uint32_t le(const std::string& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

struct Wav {
    bool ok = false;
    std::string problem;
    unsigned rate = 0;
    std::vector<int> samples;
    // The file is mono, so one sample is one step of time: 22050 samples at the rate 11025 last
    // 2.0 s.
    double seconds() const { return static_cast<double>(samples.size()) / rate; }
    int peak() const
    {
        int p = 0;
        for (int s : samples) p = std::max(p, s < 0 ? -s : s);
        return p;
    }
    // The squares are summed as doubles because one sample of -32768 already squares to 2^30, and
    // two of them would overflow a 32-bit int. No samples give 0 instead of a division by zero.
    double rms() const
    {
        double sum = 0;
        for (int s : samples) sum += static_cast<double>(s) * s;
        return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }
};

// Reads a RIFF WAVE file of 16-bit PCM mono, walking its chunks.
Wav parse(const std::string& b)
{
    Wav w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        w.problem = "not RIFF WAVE";
        return w;
    }
    // The size field counts what follows its own end, so it leaves out the first 8 bytes: a file
    // of 44 bytes must hold 36 here.
    if (le(b, 4, 4) + 8 != b.size()) {
        w.problem = "RIFF size does not match the file";
        return w;
    }
    bool fmt = false;
    // The first chunk begins after "RIFF", the size and "WAVE", at byte 12. The loop goes on while
    // a whole 8-byte chunk header is left, so the reads of the id and the length stay inside the
    // string.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t len = le(b, at + 4, 4);
        const std::size_t body = at + 8;
        // This must come before the chunk's contents are read, as le does not check its range.
        if (body + len > b.size()) {
            w.problem = "chunk " + id + " runs past the end";
            return w;
        }
        if (id == "fmt ") {
            // The length is tested first so that the fields after it, the last of them at bytes 14
            // and 15, lie within the chunk. They are the format (1 is PCM), the channels and the
            // bits per sample.
            if (len < 16 || le(b, body, 2) != 1 || le(b, body + 2, 2) != 1 || le(b, body + 14, 2) != 16) {
                w.problem = "not 16-bit PCM mono";
                return w;
            }
            w.rate = le(b, body + 4, 4);
            // A mono sample of 16 bits takes 2 bytes, so the byte rate must be twice the sample
            // rate: 22050 for a file at 11025.
            if (le(b, body + 8, 4) != w.rate * 2 || le(b, body + 12, 2) != 2) {
                w.problem = "inconsistent byte rate or block size";
                return w;
            }
            fmt = true;
        } else if (id == "data") {
            if (!fmt) {
                w.problem = "data before fmt";
                return w;
            }
            // An odd last byte is left out. The cast to a signed 16-bit number restores the sign:
            // the bytes FE FF are read as 65534 and become -2.
            for (std::size_t i = 0; i + 1 < len; i += 2)
                w.samples.push_back(static_cast<std::int16_t>(le(b, body + i, 2)));
            w.ok = true;
        }
        // RIFF chunks start at even offsets, and the pad byte is not counted in the length: a
        // chunk of 5 bytes is stepped over as 6.
        at = body + len + (len & 1);
    }
    if (!w.ok && w.problem.empty()) w.problem = "no data chunk";
    return w;
}

Wav load(const std::string& name)
{
    return parse(soundBytes(name));
}

}  // namespace

// --------------------------------------------------------------- constants

TEST(SoundFiles, SizesOfTheCheckedFilesMatchTheConstants)
{
    const fs::path dir(SOUNDS_DIR);
    EXPECT_EQ(fs::file_size(dir / "vorraspin.wav"), game::kVorraspinSize);
    EXPECT_EQ(fs::file_size(dir / "vorrastep.wav"), game::kVorrastepSize);
    EXPECT_EQ(fs::file_size(dir / "vorrattl.wav"), game::kVorrattlSize);
    EXPECT_EQ(fs::file_size(dir / "zindle1.wav"), menu::kZindle1Size);
}

TEST(SoundFiles, MenuFileFieldsMatchTheConstants)
{
    // The recording is counted as if it were text, with its commas and line ends as separators. A
    // changed sample can therefore alter these numbers even when the file size stays the same.
    const sf::FieldCount c = sf::countFields(soundBytes("zindle1.wav"));
    EXPECT_EQ(c.fields, menu::kZindle1Fields);
    EXPECT_EQ(c.lastFieldLength, menu::kZindle1LastFieldLength);
    // A last field of length 0 would mean that the file ends in a separator, as "a," does in the
    // table below.
    EXPECT_GT(menu::kZindle1LastFieldLength, 0u);
}

struct FieldCase {
    std::string text;
    long fields;
    std::size_t lastLength;
};

TEST(SoundFiles, CountFieldsOnSmallTexts)
{
    using namespace std::string_literals;
    // A comma, a CR LF pair, a lone CR and a lone LF each end one field, so the count is the
    // separators plus one, and an empty text has one field. The order matters: "\r\n" is one
    // separator, but "\n\r" is two and gives 3 fields. The last row needs the s suffix, since a
    // plain literal would be cut at its first NUL.
    const FieldCase cases[] = {
        {"", 1, 0},
        {"abc", 1, 3},
        {"a,b", 2, 1},
        {"a,bc,def", 3, 3},
        {"a,", 2, 0},
        {",", 2, 0},
        {",,", 3, 0},
        {"a\nbb", 2, 2},
        {"a\rbb", 2, 2},
        {"a\r\nbb", 2, 2},
        {"\r\n", 2, 0},
        {"a\r\n", 2, 0},
        {"\n\r", 3, 0},
        {"\r\r\n", 3, 0},
        {"a,\r\nb", 3, 1},
        {"x\r", 2, 0},
        {"1,2\r\n3,4\r\n55", 5, 2},
        {"a\0b,c\0d"s, 2, 3},
    };
    for (const FieldCase& c : cases) {
        const sf::FieldCount r = sf::countFields(c.text);
        EXPECT_EQ(r.fields, c.fields) << "text of " << c.text.size() << " bytes: " << c.text;
        EXPECT_EQ(r.lastFieldLength, c.lastLength) << "text of " << c.text.size() << " bytes: " << c.text;
    }
}

// -------------------------------------------------------------- the files

struct Expect {
    const char* name;
    unsigned rate;
    double minSeconds, maxSeconds;
    // Chooses the test of the file's ends: LoopsJoinWithoutAJump when true,
    // OneShotsStartAndEndQuietly when false.
    bool loops;
    // The peak's range: about -3 dBFS (0.708 of full scale) for all but the
    // cue of a wait, which stays soft (about -12 dBFS) under speech.
    int minPeak = 20000, maxPeak = 24000;
};

// Rows that stop at `loops` take the default peak range. Full scale is 32767, so 0.708 of it is
// about 23200, inside 20000 to 24000; -12 dBFS is about 8200, inside the 6000 to 10000 given for
// vorrawait.wav.
const Expect kExpected[] = {
    {"vorraspin.wav", 11025, 2.0, 3.0, false},
    {"vorrastep.wav", 11025, 0.15, 0.25, false},
    {"vorrattl.wav", 11025, 9.0, 9.5, true},
    {"vorrachan.wav", 22050, 1.0, 2.0, true},
    {"vorrag.wav", 22050, 1.0, 4.0, false},
    {"zindle1.wav", 22050, 2.0, 3.0, true},
    {"vorrawait.wav", 22050, 0.05, 0.15, false, 6000, 10000},
};

TEST(SoundFiles, EachIsAValidWavAtItsRateAndLength)
{
    for (const Expect& e : kExpected) {
        const Wav w = load(e.name);
        ASSERT_TRUE(w.ok) << e.name << ": " << w.problem;
        EXPECT_EQ(w.rate, e.rate) << e.name;
        EXPECT_GE(w.seconds(), e.minSeconds) << e.name;
        EXPECT_LE(w.seconds(), e.maxSeconds) << e.name;
    }
}

TEST(SoundFiles, EachIsAudibleAndNotClipped)
{
    for (const Expect& e : kExpected) {
        const Wav w = load(e.name);
        ASSERT_TRUE(w.ok) << e.name << ": " << w.problem;
        // Never near full scale.
        EXPECT_GE(w.peak(), e.minPeak) << e.name;
        EXPECT_LE(w.peak(), e.maxPeak) << e.name;
        // The peak alone would let a single click pass: one sample of 20000 in a second of silence
        // at 22050 has an RMS of only about 135.
        EXPECT_GT(w.rms(), 500.0) << e.name;
    }
}

TEST(SoundFiles, LoopsJoinWithoutAJump)
{
    for (const Expect& e : kExpected) {
        if (!e.loops) continue;
        const Wav w = load(e.name);
        ASSERT_TRUE(w.ok) << e.name << ": " << w.problem;
        const int first = w.samples.front();
        const int last = w.samples.back();
        EXPECT_LE(std::abs(first), 16) << e.name;
        EXPECT_LE(std::abs(last), 16) << e.name;
        // Needed besides the two limits above, which would still allow a step of 32, from -16 to
        // 16.
        EXPECT_LE(std::abs(last - first), 16) << e.name;
        // Right at the join, neighbouring samples differ little as well (the
        // first note's attack follows a few milliseconds later).
        const std::size_t n = w.samples.size();
        // Covers the four steps between the first five samples and the four between the last five,
        // so a loop must hold at least five samples.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_LE(std::abs(w.samples[i + 1] - w.samples[i]), 256) << e.name << " sample " << i;
            EXPECT_LE(std::abs(w.samples[n - 1 - i] - w.samples[n - 2 - i]), 256) << e.name << " sample " << n - 1 - i;
        }
    }
}

TEST(SoundFiles, OneShotsStartAndEndQuietly)
{
    for (const Expect& e : kExpected) {
        if (e.loops) continue;
        const Wav w = load(e.name);
        ASSERT_TRUE(w.ok) << e.name << ": " << w.problem;
        // A one-shot comes out of silence and returns to it, so a first or last sample far from
        // zero would be heard as a click.
        EXPECT_LE(std::abs(w.samples.front()), 16) << e.name;
        EXPECT_LE(std::abs(w.samples.back()), 16) << e.name;
    }
}

TEST(SoundFiles, TitleTuneOutlastsTheTitleWait)
{
    // The title waits a little over 9.16 s while the tune plays at 11026.
    const Wav w = load("vorrattl.wav");
    ASSERT_TRUE(w.ok) << w.problem;
    // At least 100999 samples are needed, as 9.16 * 11026 is 100998.16. The upper limit below uses
    // the file's own rate: at 11025 it allows up to 104737.
    EXPECT_GT(static_cast<double>(w.samples.size()) / 11026.0, 9.16);
    EXPECT_LT(w.seconds(), 9.5);
}

TEST(SoundFiles, MenuTuneIsTwoToThreeSeconds)
{
    const Wav w = load("zindle1.wav");
    ASSERT_TRUE(w.ok) << w.problem;
    EXPECT_GT(w.seconds(), 2.0);
    EXPECT_LT(w.seconds(), 3.0);
}

// ---------------------------------------------------------- determinism

TEST(SoundFiles, GeneratorGivesTheSameBytesEveryRun)
{
    const testkit::ScratchFolder folder("sounds");
    const fs::path& scratch = folder.path();
    const fs::path one = scratch / "one", two = scratch / "two";
    fs::create_directories(one);
    fs::create_directories(two);
    for (const fs::path& dir : {one, two}) {
        // The quotes keep a path with spaces together as one argument.
        const std::string command = std::string("\"") + MAKE_SOUNDS + "\" \"" + dir.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const char* name : kNames) {
        const std::string a = readBytes(one / name);
        const std::string b = readBytes(two / name);
        // Two missing files would both read as empty and compare equal, so emptiness is ruled out
        // first.
        ASSERT_FALSE(a.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents, as
        // EXPECT_EQ would.
        EXPECT_TRUE(a == b) << name << " differs between two runs";
        EXPECT_TRUE(a == soundBytes(name)) << name << " differs from the one built beside the programs";
    }
}
