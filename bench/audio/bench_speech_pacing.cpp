// bench_speech_pacing: how speech is paced at the audio output, against the
// budgets.
//
//   pause between texts   the silence between two texts at the output:
//                         queued, spoken and waited for, and the second
//                         queued only once the first has ended; at rate 0
//                         between 200 and 400 ms, shorter at higher rates
//   pause between words   the longest silence inside one text, at a comma
//                         too: the pause between texts must be longer at
//                         rate 0
//   first word            the longest run of exact silence in the first
//                         20 ms of a word spoken after a silence (the device
//                         opens for it): under a millisecond, no hole
//
// Runs under SDL's disk driver, writing to a temporary file that is read
// once the device has closed again. Exit status 1 when a budget is missed.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/espeak/EspeakSpeech.h"
#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"
#include "testkit/ScratchFolder.h"
#include "tests/platform/sdl/TestAudio.h"

using platform::Speech;
using platform::espeak::EspeakSpeech;
using platform::sdl::AudioOutput;
using Probe = platform::sdl::AudioOutputProbe;

namespace {

constexpr int kRate = 44100;
constexpr double kMinPause = 0.2, kMaxPause = 0.4;
constexpr double kHoleBudgetMs = 1.0;

bool failed = false;

std::string captureFile;

bool loud(int16_t v)
{
    return std::abs(int(v)) >= 100;
}

std::vector<int16_t> leftChannel()
{
    return audiotest::readRaw(captureFile, 2);
}

// Speaks, then waits for the device to close, so the capture file holds
// this opening alone.
std::vector<int16_t> capture(AudioOutput& out, const std::function<void()>& speak)
{
    speak();
    for (int i = 0; i < 500 && Probe::deviceOpen(out); ++i) {
        SDL_Delay(10);
        if (out.housekeepingDue() <= 0.0) out.housekeeping();
    }
    return leftChannel();
}

// Runs of silence (under 100 for 10 ms or more) between the first and the
// last sound, in seconds.
std::vector<double> silences(const std::vector<int16_t>& s)
{
    auto first = std::find_if(s.begin(), s.end(), loud);
    auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    std::vector<double> runs;
    size_t run = 0;
    for (auto it = first; it < last; ++it) {
        if (!loud(*it)) {
            ++run;
            continue;
        }
        if (run >= kRate / 100) runs.push_back(double(run) / kRate);
        run = 0;
    }
    return runs;
}

// Frames from the first to the last sound.
size_t audibleLength(const std::vector<int16_t>& s)
{
    auto first = std::find_if(s.begin(), s.end(), loud);
    auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    return first < last ? size_t(last - first) : 0;
}

// The pause after the first `firstLength` frames of sound, in seconds: the
// run of silence (2 ms or more) nearest to where a first text of that length
// ends (the engine's output varies by a few milliseconds from one time to
// the next), or 0 when there is none within 100 ms.
double pauseAfter(const std::vector<int16_t>& s, size_t firstLength)
{
    const long first = long(std::find_if(s.begin(), s.end(), loud) - s.begin());
    const long end = first + long(firstLength);
    double best = 0.0;
    long bestDistance = kRate / 10;
    long runStart = -1;
    for (long f = first; f <= long(s.size()); ++f) {
        const bool quiet = f < long(s.size()) && !loud(s[size_t(f)]);
        if (quiet && runStart < 0) runStart = f;
        if (quiet || runStart < 0) continue;
        if (f - runStart >= kRate / 500) {
            const long distance = end < runStart ? runStart - end : (end > f ? end - f : 0);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = double(f - runStart) / kRate;
            }
        }
        runStart = -1;
    }
    return best;
}

double longest(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

struct Figures {
    double min, median, worst;
};

Figures figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main()
{
    const testkit::ScratchFolder scratch("bench_speech_pacing_");
    captureFile = scratch.file("capture.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", captureFile.c_str(), 1);

    AudioOutput out;
    EspeakSpeech speech(out);
    if (speech.voiceCount() == 0) {
        std::printf("espeak-ng did not initialise: nothing to measure FAILED\n");
        return 1;
    }
    Probe::setCloseDelay(out, 0.1);

    // Texts the programs say one after another.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"welcome to corvanworks games", "use the up and down arrow keys or press the first letter of the game"},
        {"Thank you for playing Corvanworks games", "Exiting program"},
        {"Would you like to read the instructions?", "press a number for the number of players"},
    };
    struct Way {
        const char* name;
        bool everyRate;
        std::function<void(const std::string&, const std::string&)> speak;
    };
    const std::vector<Way> ways = {
        {"queued", true,
         [&](const std::string& a, const std::string& b) {
             speech.speak(a, Speech::kQueue);
             speech.speak(b, Speech::kQueue);
             speech.speak("", Speech::kWait);
         }},
        {"spoken and waited for", false,
         [&](const std::string& a, const std::string& b) {
             speech.speak(a, Speech::kWait);
             speech.speak(b, Speech::kWait);
         }},
        {"queued once the first ended", false,
         [&](const std::string& a, const std::string& b) {
             speech.speak(a, Speech::kQueue);
             while (speech.speaking()) SDL_Delay(1);
             speech.speak(b, Speech::kWait);
         }},
    };

    std::vector<std::string> lines;
    char line[256];
    // Between the words of a text, at rate 0.
    std::vector<double> within;
    for (const auto& [a, b] : pairs) {
        for (const std::string* text : {&a, &b}) {
            within.push_back(longest(silences(capture(out, [&] { speech.speak(*text, Speech::kWait); }))));
        }
    }
    const double words = longest(within);
    std::snprintf(line, sizeof line, "rate  0, longest pause between the words of a text: %.0f ms", words * 1000);
    lines.push_back(line);

    std::vector<std::pair<int, double>> medianByRate;
    for (int rate : {0, 5, 10}) {
        speech.setRate(rate);
        // Where the first text of each pair ends: its length spoken alone.
        std::vector<size_t> firstLength;
        for (const auto& pair : pairs)
            firstLength.push_back(audibleLength(capture(out, [&] { speech.speak(pair.first, Speech::kWait); })));
        std::vector<double> all;
        for (const Way& way : ways) {
            if (rate != 0 && !way.everyRate) continue;
            std::vector<double> between;
            for (size_t i = 0; i < pairs.size(); ++i) {
                const auto& [a, b] = pairs[i];
                between.push_back(pauseAfter(capture(out, [&] { way.speak(a, b); }), firstLength[i]));
            }
            all.insert(all.end(), between.begin(), between.end());
            const Figures f = figures(between);
            const bool ok = rate != 0 || (f.min >= kMinPause && f.worst <= kMaxPause && f.min > words);
            failed = failed || !ok;
            std::snprintf(
                line, sizeof line, "rate %2d, pause between texts %s: min %.0f ms, median %.0f ms, worst %.0f ms%s %s",
                rate, way.name, f.min * 1000, f.median * 1000, f.worst * 1000,
                rate == 0 ? " (budget 200 to 400 ms, longer than between words)" : "", ok ? "ok" : "OVER BUDGET");
            lines.push_back(line);
        }
        medianByRate.emplace_back(rate, figures(all).median);
    }
    // Shorter at higher rates, as the engine's own pause is.
    bool shorter = true;
    std::string shown;
    for (size_t i = 0; i < medianByRate.size(); ++i) {
        if (i > 0 && medianByRate[i].second >= medianByRate[i - 1].second) shorter = false;
        std::snprintf(line, sizeof line, "%srate %d %.0f ms", i > 0 ? ", " : "", medianByRate[i].first,
                      medianByRate[i].second * 1000);
        shown += line;
    }
    failed = failed || !shorter;
    lines.push_back("median pause between texts: " + shown + " (budget: shorter at each higher rate) " +
                    (shorter ? "ok" : "OVER BUDGET"));

    // The first word after a silence: no hole once the device has opened.
    speech.setRate(0);
    std::vector<double> holes;
    for (const char* word : {"alpha", "one", "hello", "exit", "yes", "no", "Enter name of player number 1"}) {
        for (int i = 0; i < 2; ++i) {
            auto s = capture(out, [&] { speech.speak(word, Speech::kWait); });
            auto first = std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; });
            size_t run = 0, worst = 0;
            for (auto it = first; it < s.end() && it < first + kRate / 50; ++it) {
                run = *it == 0 ? run + 1 : 0;
                worst = std::max(worst, run);
            }
            holes.push_back(first == s.end() ? 1e9 : double(worst) * 1000.0 / kRate);
        }
    }
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
    const Figures h = figures(holes);
    const bool holeOk = h.worst < kHoleBudgetMs;
    failed = failed || !holeOk;
    std::printf("first word after the device opens, longest silence in its first 20 ms: min %.2f ms, median %.2f ms, "
                "worst %.2f ms over %zu (budget under %.0f ms) %s\n",
                h.min, h.median, h.worst, holes.size(), kHoleBudgetMs, holeOk ? "ok" : "OVER BUDGET");
    return failed ? 1 : 0;
}
