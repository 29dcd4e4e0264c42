// bench_server_restart: from a sound server's return to the speech going on.
//
//   bench_server_restart [RUNS]
//
// A PulseAudio of its own (tests/platform/sdl/PulseServer.h: its
// sink's output is read as it plays) is killed in the middle of a text, as in
// a crash, and started again a second later, RUNS times (default 10). Measures
// from the moment the server listens again to the first sample of the rest
// of the text at its sink. Prints min, median and worst; the worst against
// the budget (under a second). Exit status 1 when the budget is missed or
// nothing could be measured; 0 with "skipped" without PulseAudio.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/sdl/AudioOutput.h"
#include "tests/platform/sdl/PulseServer.h"

using platform::sdl::AudioOutput;

namespace {

constexpr int kRate = 44100;
constexpr double kBudget = 1.0;

void sleepSeconds(double s)
{
    SDL_Delay(Uint32(s * 1000));
}

// Waits for the output's wake event that ends speech.
bool speechEnded(double seconds)
{
    const double until = audiotest::monotonic() + seconds;
    while (audiotest::monotonic() < until) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 50) && e.type == AudioOutput::wakeEventType() && e.user.code == 1) return true;
    }
    return false;
}

// One run: the seconds from the server's return to the speech at its sink;
// NaN when it was not heard again.
double run(audiotest::PulseServer& server, AudioOutput& out)
{
    const auto text = audiotest::sawtooth(22050 * 3);
    audiotest::SinkRecorder& recorder = server.recorder();
    const size_t before = recorder.soundingFrames();
    out.pushSpeech(text.data(), text.size());
    out.speechQueueEmpty();
    for (int i = 0; i < 500 && recorder.soundingFrames() < before + kRate / 2; ++i) sleepSeconds(0.01);
    server.kill();
    sleepSeconds(1.0);
    const size_t cut = recorder.frames();
    if (!server.start()) return NAN;
    const double back = audiotest::monotonic();
    double heard = NAN;
    for (int i = 0; i < 500 && std::isnan(heard); ++i) {
        sleepSeconds(0.002);
        heard = recorder.firstSoundFrom(cut);
    }
    speechEnded(10.0);
    return heard - back;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (!audiotest::PulseServer::installed()) {
        std::printf("skipped: PulseAudio is not installed\n");
        return 0;
    }
    audiotest::PulseServer server;
    if (!server.start()) {
        std::printf("PulseAudio did not start FAILED\n");
        return 1;
    }
    // The output's messages about the server going and coming back.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) return 1;
    std::vector<double> times;
    {
        AudioOutput out;
        for (int i = 0; i < runs; ++i) {
            const double t = run(server, out);
            if (std::isnan(t)) {
                std::printf("run %d: the speech was not heard again after the restart FAILED\n", i + 1);
                return 1;
            }
            times.push_back(t);
        }
    }
    std::sort(times.begin(), times.end());
    const bool ok = times.back() < kBudget;
    std::printf("sound server back to the speech going on, %d restarts: min %.0f ms, median %.0f ms, worst %.0f ms "
                "(budget under %.0f ms) %s\n",
                runs, times.front() * 1000, times[times.size() / 2] * 1000, times.back() * 1000, kBudget * 1000,
                ok ? "ok" : "OVER BUDGET");
    return ok ? 0 : 1;
}
