// A small program for the Xvfb test: opens the real SDL window and prints, one
// line each, "key CODE" for every virtual-key code it receives and "close" for
// a close request (after which it ends). Key N (78) starts a nested wait for
// one more key, printed "nested CODE", as the settings routines do. Key T (84)
// runs one waitEvents(0.25) with nothing to wake it and prints "waited MS".
// Key P (80) beeps ("beep"); key O (79) prints "device open" or "device
// closed", the state of the audio output's device. With --wait-first it
// waits 0.1 s before it shows the window (the window is then made hidden
// first and shown by show()). SIGTERM, SIGINT and SIGHUP, and the display
// going away, are handled as on the real platform: the waits throw
// Terminated, and the probe prints "terminated" and ends with status 0.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/sdl/AudioMixer.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/sdl/DisplayLoss.h"
#include "platform/sdl/SdlWindow.h"

int main(int argc, char** argv)
{
    bool waitFirst = argc > 1 && std::strcmp(argv[1], "--wait-first") == 0;
    // As on the real platform: the audio output starts SDL's events, the
    // window its video.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    int status = 0;
    {
        platform::sdl::AudioOutput audio;
        platform::sdl::SdlWindow window(audio, &platform::posix::TerminationSignals::arrived,
                                        &platform::posix::TerminationSignals::requestEnd);
        platform::posix::TerminationSignals signals(&platform::sdl::SdlWindow::wake);
        bool closed = false;
        int nested = 0;
        platform::Window::Handlers handlers;
        handlers.closeRequest = [&] {
            std::printf("close\n");
            std::fflush(stdout);
            closed = true;
        };
        handlers.keyDown = [&](int code) {
            if (nested > 0) {
                std::printf("nested %d\n", code);
                std::fflush(stdout);
                --nested;
                return;
            }
            std::printf("key %d\n", code);
            std::fflush(stdout);
            if (code == 80) {
                window.beep();
                std::printf("beep\n");
                std::fflush(stdout);
            }
            if (code == 79) {
                bool open = platform::sdl::AudioOutputProbe::deviceOpen(audio);
                std::printf("device %s\n", open ? "open" : "closed");
                std::fflush(stdout);
            }
            if (code == 84) {
                auto start = std::chrono::steady_clock::now();
                window.waitEvents(0.25);
                auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                std::printf("waited %ld\n", static_cast<long>(ms.count()));
                std::fflush(stdout);
            }
            if (code == 78) {
                nested = 1;
                while (nested > 0 && !closed) window.waitForInput(platform::kForever);
            }
        };
        window.setHandlers(handlers);
        try {
            if (waitFirst) window.waitEvents(0.1);
            window.show("real-window-probe");
            window.pumpEvents();
            std::printf("ready\n");
            std::fflush(stdout);
            while (!closed) window.waitForInput(platform::kForever);
        } catch (const platform::Terminated&) {
            std::printf("terminated\n");
            std::fflush(stdout);
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "no display: %s\n", e.what());
            status = 2;
        }
    }
    if (!platform::sdl::displayLost()) SDL_Quit();
    return status;
}
