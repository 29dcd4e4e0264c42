// The wait's cue against the speech, as a player hears them one after the
// other: the generated vorrawait.wav beside the programs and espeak-ng's
// voice 0 at full speech volume, each by its loudest 100 ms, A-weighted.
// The cue sits some 8 dB under the speech at full sound volume, never above
// it; at the lowest sound volume the game turns it down by 10 dB only
// (board_game/TurnEnd.cpp), and there it must still be within 20 dB of the
// speech, or it goes unheard after a line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/espeak/EspeakSpeech.h"
#include "tests/platform/sdl/TestAudio.h"

using platform::Speech;
using platform::espeak::EspeakSpeech;

namespace {

constexpr double kCueFloorDb = -10.0;

// The samples of a 16-bit mono WAV file, as fractions of full scale.
std::vector<double> wavSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t data = bytes.find("data");
    std::vector<double> out;
    if (data == std::string::npos) return out;
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        out.push_back(v / 32768.0);
    }
    return out;
}

// One first-order section of the A-weighting curve (bilinear transform):
// s / (s + w) when highPass, else w / (s + w).
std::vector<double> section(const std::vector<double>& x, double hz, double rate, bool highPass)
{
    const double w = 2 * M_PI * hz;
    const double k = 2 * rate;
    const double b0 = (highPass ? k : w) / (k + w);
    const double b1 = highPass ? -b0 : b0;
    const double a1 = (w - k) / (k + w);
    std::vector<double> y(x.size());
    double x1 = 0, y1 = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        y[i] = b0 * x[i] + b1 * x1 - a1 * y1;
        x1 = x[i];
        y1 = y[i];
    }
    return y;
}

std::vector<double> aWeighted(std::vector<double> x, double rate)
{
    for (double hz : {20.6, 20.6, 107.7, 737.9}) x = section(x, hz, rate, true);
    for (double hz : {12194.0, 12194.0}) x = section(x, hz, rate, false);
    return x;
}

// The loudest 100 ms (or the whole, when shorter), A-weighted and made 0 dB
// at 1 kHz, in dB of full scale.
double loudest(const std::vector<double>& samples, double rate)
{
    std::vector<double> tone(static_cast<size_t>(rate));
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(2 * M_PI * 1000 * double(i) / rate);
    const std::vector<double> weighted = aWeighted(tone, rate);
    double in = 0, out = 0;
    for (size_t i = tone.size() / 2; i < tone.size(); ++i) {
        in += tone[i] * tone[i];
        out += weighted[i] * weighted[i];
    }
    const double gain = in / out;
    const std::vector<double> x = aWeighted(samples, rate);
    const size_t window = static_cast<size_t>(rate / 10);
    double best = 0;
    for (size_t start = 0; start == 0 || start + window <= x.size(); start += window / 10) {
        double energy = 0;
        for (size_t i = start; i < std::min(x.size(), start + window); ++i) energy += x[i] * x[i];
        best = std::max(best, energy / double(window));
        if (start + window >= x.size()) break;
    }
    return 10 * std::log10(best * gain);
}

TEST(CueLevel, TheCueIsSoftUnderSpeechAndStillHeardAtTheLowestSoundVolume)
{
    audiotest::CaptureSink sink;
    EspeakSpeech speech{sink};
    if (speech.voiceCount() == 0) GTEST_SKIP() << "espeak-ng could not initialise";
    speech.setVoice(0);
    speech.setVolume(100);
    for (const char* line : {"Ann player  1 at space  57", "YOU HAVE 50,000,000 dollars ",
                             "FIND FAMOUS PAINTING COLLECT 4,800,000 dollars", "YOU NOW HAVE 54,800,000 dollars "}) {
        speech.speak(line, Speech::kWait);
    }
    std::vector<double> spoken;
    for (int16_t v : sink.take()) spoken.push_back(v / 32768.0);
    ASSERT_GT(spoken.size(), 22050u);
    const double speechDb = loudest(spoken, sink.sampleRate());

    const std::vector<double> cue = wavSamples(std::string(SOUND_DIR) + "/vorrawait.wav");
    ASSERT_GT(cue.size(), 1000u);
    // The game plays the cue at its own rate, 22,050 samples a second.
    const double cueDb = loudest(cue, 22050);
    RecordProperty("speech_dBFS", std::to_string(speechDb));
    RecordProperty("cue_dBFS", std::to_string(cueDb));
    EXPECT_LT(cueDb - speechDb, -5) << "speech " << speechDb << " dB, cue " << cueDb << " dB";
    EXPECT_GT(cueDb + kCueFloorDb - speechDb, -20) << "speech " << speechDb << " dB, cue " << cueDb << " dB";
}

}  // namespace
