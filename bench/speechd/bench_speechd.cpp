// Text to first sound, and purge to silence, through speech-dispatcher: a
// speech-dispatcher and PulseAudio of its own (as in the tests), the sound
// recorded from the null sink's monitor. Also how long F12 waits for the
// voice list of a server that was found only after start-up. For orientation beside bench_audio:
// the embedded engine stays the default because this path is slower. The
// times include the recorder's own latency (a few milliseconds).
// Without speech-dispatcher, PulseAudio or parec it says SKIP and exits 0.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/speechd/SpeechdSpeech.h"
#include "tests/platform/speechd/SpeechdServer.h"

using platform::Speech;
using platform::speechd::SpeechdSpeech;
using speechdtest::SteadyClock;

namespace {

double ms(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void report(const char* what, std::vector<double> v)
{
    if (v.empty()) {
        std::printf("%s: no measurement\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%s: min %.1f ms, median %.1f ms, worst %.1f ms over %zu\n", what, v.front(), v[v.size() / 2], v.back(),
                v.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::string missing = speechdtest::missingTools(); !missing.empty()) {
        std::printf("SKIP: %s is not installed\n", missing.c_str());
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    speechdtest::SpeechdServer server;

    auto t0 = SteadyClock::now();
    SpeechdSpeech speech;
    const int voices = speech.voiceCount();
    std::printf("speech-dispatcher: %d voices, ready %.0f ms after the speech object was made\n", voices,
                ms(SteadyClock::now() - t0));
    if (voices == 0) {
        std::printf("speech-dispatcher did not answer: nothing to measure FAILED\n");
        return 1;
    }
    speech.speak("ready", Speech::kWait);

    std::vector<double> first, purge;
    for (int i = 0; i < runs; ++i) {
        server.waitSilence(0.2);
        auto start = SteadyClock::now();
        speech.speak("Press enter to start the game. You have twelve thousand five hundred dollars.", Speech::kQueue);
        if (!server.waitSound(start, 3.0)) continue;
        first.push_back(ms(*server.firstSoundAfter(start) - start));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto purged = SteadyClock::now();
        speech.speak("", Speech::kPurge);
        server.waitSilence(0.3);
        if (auto last = server.lastSound()) purge.push_back(std::max(0.0, ms(*last - purged)));
    }
    report("text to first sound through speech-dispatcher", first);
    report("purge to silence through speech-dispatcher", purge);

    // A server that the address leads to only after the speech object gave
    // up on it: the count asked for again (as F12 does) connects and lists.
    std::vector<double> late;
    const std::string link = server.socket() + ".late";
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + link).c_str(), 1);
    for (int i = 0; i < 5; ++i) {
        unlink(link.c_str());
        SpeechdSpeech::Options options;
        options.retryInterval = std::chrono::milliseconds(100);
        SpeechdSpeech later({}, options);
        if (later.voiceCount() != 0 || symlink(server.socket().c_str(), link.c_str()) != 0) continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        auto asked = SteadyClock::now();
        if (later.voiceCount() == voices) late.push_back(ms(SteadyClock::now() - asked));
    }
    unlink(link.c_str());
    report("voice list of a server found after start-up (the wait at F12)", late);
    return first.size() == size_t(runs) && late.size() == 5 ? 0 : 1;
}
