// soak_fresh_stream: the output's stream after a silence, again and again,
// through the sound server named by PULSE_SERVER (bench/programs/
// soak_pulse_voices.sh starts one and keeps the machine busy).
//
//   soak_fresh_stream CYCLES
//
// Each cycle plays the looped sound for a moment, stops it and says a short
// word, as the voice question does, then waits a little (the output still
// open) or past the close delay (the output closed), by turns. Stops at the
// first cycle after which the server no longer listens or the output was
// lost. Prints the cycles done; exit status 0 when all were, 3 when the
// server died, 4 when the output was lost, 1 when speech never ended.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"
#include "tests/platform/sdl/PulseServer.h"

using platform::sdl::AudioOutput;
using platform::sdl::AudioOutputProbe;
using platform::sdl::SoundData;

namespace {

// Waits for the wake event `code`, doing the output's housekeeping as the
// window's waits do; false after `seconds`.
bool waitFor(AudioOutput& out, int code, double seconds)
{
    const double until = audiotest::monotonic() + seconds;
    for (;;) {
        const double left = until - audiotest::monotonic();
        if (left <= 0) return false;
        const double due = out.housekeepingDue();
        if (due <= 0.0) {
            out.housekeeping();
            continue;
        }
        SDL_Event e;
        const double slice = std::min(left, due);
        if (SDL_WaitEventTimeout(&e, int(slice * 1000) + 1) && e.type == AudioOutput::wakeEventType() &&
            e.user.code == code)
            return true;
    }
}

// Waits `seconds`, doing the housekeeping.
void idle(AudioOutput& out, double seconds)
{
    waitFor(out, -1, seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* address = std::getenv("PULSE_SERVER");
    if (argc != 2 || address == nullptr || std::string(address).rfind("unix:", 0) != 0) {
        std::fprintf(stderr, "usage: PULSE_SERVER=unix:SOCKET soak_fresh_stream CYCLES\n");
        return 2;
    }
    const long cycles = std::atol(argv[1]);
    const std::string socket = std::string(address).substr(5);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    AudioOutput out;
    auto music = std::make_shared<SoundData>();
    music->channels = 2;
    music->rate = 22050;
    music->samples = audiotest::sawtooth(2 * 22050 / 4);
    out.setSound(music);
    const auto word = audiotest::sawtooth(22050 / 10);
    long done = 0;
    int status = 0;
    for (; done < cycles; ++done) {
        out.setSoundPosition(0);
        out.playSound(true);
        idle(out, 0.03);
        out.stopSound();
        out.pushSpeech(word.data(), word.size());
        out.speechQueueEmpty();
        if (!waitFor(out, 1, 5.0)) {
            status = 1;
            break;
        }
        // Mostly a short silence with the output open, now and then one
        // that closes it.
        idle(out, done % 10 == 9 ? 1.1 : 0.02 + 0.01 * double(done % 7));
        if (!audiotest::listening(socket)) {
            status = 3;
            ++done;
            break;
        }
        if (AudioOutputProbe::outputLost(out)) {
            status = 4;
            ++done;
            break;
        }
    }
    std::printf("%ld\n", done);
    return status;
}
