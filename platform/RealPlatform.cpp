#include "platform/RealPlatform.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/espeak/EspeakSpeech.h"
#include "platform/posix/Files.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixRandom.h"
#include "platform/posix/PosixSystem.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {

namespace {

// SDL's video and event subsystems, for as long as the platform lives.
struct SdlVideo {
    static constexpr const char* kNeedDisplay =
        " (the program needs a graphical session: DISPLAY or WAYLAND_DISPLAY must name one)";

    SdlVideo()
    {
        // A program that waits for keys must not keep the screen awake.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // SDL would turn SIGINT and SIGTERM into a close request, which the
        // programs refuse; TerminationSignals handles them instead.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError()
                                     + kNeedDisplay);
        // With no display SDL quietly falls back to a video driver that shows
        // nothing and never has a key press: no window to play in. Only an
        // explicit SDL_VIDEODRIVER may ask for one.
        const char* current = SDL_GetCurrentVideoDriver();
        std::string driver = current != nullptr ? current : "";
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
            SDL_Quit();
            throw std::runtime_error(std::string("cannot open a window: no display was found")
                                     + kNeedDisplay);
        }
    }
    ~SdlVideo() { SDL_Quit(); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

}  // namespace

// Members are built in this order and destroyed in the reverse one: speech,
// sound and window go before the audio output they feed, and SDL last.
struct RealPlatform::Parts {
    // The speech engine starts while SDL opens the display.
    std::jthread engineStart{&espeak::EspeakSpeech::prepareEngine};
    SdlVideo video;
    sdl::AudioOutput audio;
    espeak::EspeakSpeech speech{audio};
    sdl::SdlSound sound{audio};
    sdl::SdlWindow window{audio, &posix::TerminationSignals::arrived};
    posix::PosixClock clock;
    posix::PosixRandom random{clock};
    posix::PosixSystem system;
    posix::PosixFiles files;
    // Once SDL is up (it must not install its own handlers), so that a
    // signal from here on ends the program through its waits.
    posix::TerminationSignals signals{&sdl::SdlWindow::wake};
};

RealPlatform::RealPlatform() : parts_(std::make_unique<Parts>()) {}

RealPlatform::~RealPlatform() = default;

Speech& RealPlatform::speech() { return parts_->speech; }
Sound& RealPlatform::sound() { return parts_->sound; }
Window& RealPlatform::window() { return parts_->window; }
Clock& RealPlatform::clock() { return parts_->clock; }
Random& RealPlatform::random() { return parts_->random; }
System& RealPlatform::system() { return parts_->system; }
Files& RealPlatform::files() { return parts_->files; }

}  // namespace platform
