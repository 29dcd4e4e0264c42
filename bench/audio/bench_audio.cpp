// bench_audio: the audio output and the speech synthesiser against the
// budgets.
//
//   text to first sample  from speak() to the first speech sample handed to the
//                         device callback (device closed: includes opening it;
//                         device open: includes waiting for the next period)
//   purge to silence      from speak("", 2) to the first block without speech
//   CPU while idle        the whole process, over a few seconds after the
//                         device has closed
//
// Runs under SDL's disk driver (writing to /dev/null) unless SDL_AUDIODRIVER
// is set. Exit status 1 when a budget is missed.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/espeak/EspeakSpeech.h"
#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"

using platform::Speech;
using platform::espeak::EspeakSpeech;
using platform::sdl::AudioOutput;
using Probe = platform::sdl::AudioOutputProbe;

namespace {

constexpr int kRepetitions = 25;
constexpr double kLatencyBudgetMs = 15.0;
constexpr double kPurgeBudgetMs = 15.0;
constexpr double kIdleCpuBudgetPercent = 1.0;

double now()
{
    return Probe::monotonicNow();
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void sleepSeconds(double s)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

bool failed = false;

void report(const char* what, std::vector<double> ms, double budget)
{
    if (ms.empty()) {
        std::printf("%s: no measurement (budget %.0f ms) FAILED\n", what, budget);
        failed = true;
        return;
    }
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2];
    double worst = ms.back();
    bool ok = worst < budget;
    failed = failed || !ok;
    std::printf("%s: median %.1f ms, worst %.1f ms over %zu (budget %.0f ms) %s\n", what, median, worst, ms.size(),
                budget, ok ? "ok" : "OVER BUDGET");
}

// Waits until speech has ended and the device has closed, as the window's
// waits would (they call housekeeping() when housekeepingDue() has passed).
void waitUntilClosed(AudioOutput& out, Speech& speech)
{
    double start = now();
    while ((speech.speaking() || Probe::deviceOpen(out)) && now() - start < 10.0) {
        double due = out.housekeepingDue();
        sleepSeconds(std::clamp(due, 0.001, 0.05));
        out.housekeeping();
    }
}

struct FirstSpeech {
    std::atomic<double> after{0.0};
    std::atomic<double> at{0.0};
};

}  // namespace

int main()
{
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        if (std::getenv("SDL_DISKAUDIOFILE") == nullptr) setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }

    double t0 = now();
    AudioOutput out;
    EspeakSpeech speech(out);
    double startup = (now() - t0) * 1000.0;
    std::printf("audio driver: %s; %d voices; speech start-up %.1f ms (part of the 150 ms start-up budget)\n",
                SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none", speech.voiceCount(), startup);
    if (speech.voiceCount() == 0) {
        std::printf("espeak-ng did not initialise: nothing to measure FAILED\n");
        return 1;
    }
    Probe::setCloseDelay(out, 0.05);  // quick closing between repetitions
    std::fflush(stdout);

    const std::string prompt = "Player one, press space to spin the wheel.";
    const std::string longText = "Counting slowly: one, two, three, four, five, six, seven, eight, nine, ten, eleven, "
                                 "twelve, thirteen, fourteen, fifteen, sixteen, seventeen, eighteen, nineteen, twenty.";
    std::mt19937 random(12345);

    FirstSpeech first;
    Probe::setObserver(out, [&](const Probe::Block& b) {
        if (b.result.speechMixed && first.at.load() == 0.0 && b.time >= first.after.load()) first.at = b.time;
    });
    auto textToFirstSample = [&](bool deviceOpen) {
        std::vector<double> ms;
        for (int i = 0; i < kRepetitions; ++i) {
            if (deviceOpen) {
                // Open and idle: a beep opens it; wait a random part of a period.
                out.beep();
                sleepSeconds(0.15 + std::uniform_real_distribution<double>(0.0, 0.012)(random));
                if (!Probe::deviceOpen(out)) continue;
            } else {
                waitUntilClosed(out, speech);
            }
            first.at = 0.0;
            double start = now();
            first.after = start;
            speech.speak(prompt, Speech::kQueue);
            while (first.at.load() == 0.0 && now() - start < 2.0) sleepSeconds(0.0005);
            if (first.at.load() > 0.0) ms.push_back((first.at.load() - start) * 1000.0);
            speech.speak("", Speech::kPurge);
        }
        return ms;
    };

    // Silence the echo of the spoken texts on standard output while measuring.
    std::fflush(stdout);
    std::FILE* devnull = std::fopen("/dev/null", "w");
    int savedStdout = dup(fileno(stdout));
    if (devnull) dup2(fileno(devnull), fileno(stdout));

    auto closedLatency = textToFirstSample(false);
    Probe::setCloseDelay(out, 5.0);
    auto openLatency = textToFirstSample(true);
    Probe::setCloseDelay(out, 0.05);

    // Purge to silence.
    std::vector<double> purge;
    {
        std::mutex m;
        std::vector<Probe::Block> blocks;
        Probe::setObserver(out, [&](const Probe::Block& b) {
            std::lock_guard lock(m);
            blocks.push_back(b);
        });
        for (int i = 0; i < kRepetitions; ++i) {
            {
                std::lock_guard lock(m);
                blocks.clear();
            }
            speech.speak(longText, Speech::kQueue);
            double start = now();
            auto speechBlocks = [&] {
                std::lock_guard lock(m);
                return std::count_if(blocks.begin(), blocks.end(),
                                     [](const Probe::Block& b) { return b.result.speechMixed; });
            };
            while (speechBlocks() < 5 && now() - start < 2.0) sleepSeconds(0.001);
            sleepSeconds(std::uniform_real_distribution<double>(0.0, 0.012)(random));
            double purgeAt = now();
            speech.speak("", Speech::kPurge);
            sleepSeconds(0.05);
            std::lock_guard lock(m);
            for (const auto& b : blocks) {
                if (b.time > purgeAt && !b.result.speechMixed) {
                    purge.push_back((b.time - purgeAt) * 1000.0);
                    break;
                }
            }
        }
        Probe::setObserver(out, nullptr);
    }

    // CPU while idle: the device closed, the worker waiting for a text.
    waitUntilClosed(out, speech);
    double cpu0 = processCpuSeconds(), wall0 = now();
    sleepSeconds(3.0);
    double idleCpu = (processCpuSeconds() - cpu0) / (now() - wall0) * 100.0;
    bool idleClosed = !Probe::deviceOpen(out);

    // For orientation: CPU while speaking and while open but silent.
    Probe::setCloseDelay(out, 5.0);
    double cpu1 = processCpuSeconds(), wall1 = now();
    speech.speak(longText, Speech::kWait);
    double speakingCpu = (processCpuSeconds() - cpu1) / (now() - wall1) * 100.0;
    double cpu2 = processCpuSeconds(), wall2 = now();
    sleepSeconds(2.0);
    double openIdleCpu = (processCpuSeconds() - cpu2) / (now() - wall2) * 100.0;

    std::fflush(stdout);
    dup2(savedStdout, fileno(stdout));
    close(savedStdout);
    if (devnull) std::fclose(devnull);

    report("text to first sample, device closed (includes opening it)", closedLatency, kLatencyBudgetMs);
    report("text to first sample, device open", openLatency, kLatencyBudgetMs);
    report("purge to silence", purge, kPurgeBudgetMs);
    bool idleOk = idleClosed && idleCpu < kIdleCpuBudgetPercent;
    failed = failed || !idleOk;
    std::printf("CPU while idle after the device closed: %.2f %% of a core (budget %.0f %%) %s\n", idleCpu,
                kIdleCpuBudgetPercent, idleOk ? "ok" : "OVER BUDGET");
    std::printf("for orientation: CPU while speaking %.2f %%, device open but silent %.2f %%\n", speakingCpu,
                openIdleCpu);
    return failed ? 1 : 0;
}
