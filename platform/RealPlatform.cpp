#include "platform/RealPlatform.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/CombinedSpeech.h"
#include "platform/braille/BrailleDisplay.h"
#include "platform/espeak/EspeakSpeech.h"
#include "platform/mqtt/MosquittoBroker.h"
#include "platform/posix/Files.h"
#include "platform/posix/OutputMirror.h"
#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixRandom.h"
#include "platform/posix/PosixSystem.h"
#include "platform/posix/StandardError.h"
#include "platform/posix/TerminationSignals.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/DisplayLoss.h"
#include "platform/sdl/PulseClientConfig.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/speechd/SpeechdSpeech.h"

namespace platform {

namespace {

// SDL for as long as the platform lives. Its audio and events start first
// (AudioOutput), its video with the window, which takes longest.
struct Sdl {
    Sdl()
    {
        // SDL would turn SIGINT and SIGTERM into a close request, which the
        // programs refuse; TerminationSignals handles them instead. Set
        // before any part of SDL starts.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    // With the display gone SDL's video stays as it is (DisplayLoss.h);
    // everything else has been closed by its owner by now.
    ~Sdl()
    {
        if (!sdl::displayLost()) SDL_Quit();
    }
    Sdl(const Sdl&) = delete;
    Sdl& operator=(const Sdl&) = delete;
};

// Without a display named there is no window to play in: said at once,
// before anything is heard or written. (A named display that cannot be
// opened is found when the window is shown.)
void requireDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return;
    }
    throw std::runtime_error(std::string("cannot open a window: no display was found") + sdl::SdlWindow::kNeedDisplay);
}

speechd::SpeechdSpeech::Options userSpeechOptions()
{
    speechd::SpeechdSpeech::Options options;
    options.terminated = &posix::TerminationSignals::arrived;
    return options;
}

}  // namespace

// Members are built in this order and destroyed in the reverse one: speech,
// sound and window go before the audio output they feed, and SDL last.
struct RealPlatform::Parts {
    // Standard output taken first, before any file could be opened in its
    // place were it closed; it goes last, with a bounded wait for its lines.
    posix::OutputMirror mirror;
    // The speech engine loads while the audio output starts.
    std::jthread engineStart{&espeak::EspeakSpeech::prepareEngine};
    Sdl sdl;
    sdl::AudioOutput audio;
    espeak::EspeakSpeech speech{audio};
    // The user's own voices (speech-dispatcher) after the embedded ones, and
    // every spoken line on a braille display; both connect in the background.
    // Every line is also mirrored on standard output. A wait on the server
    // ends when the program is told to end.
    speechd::SpeechdSpeech userSpeech{&sdl::SdlWindow::wake, userSpeechOptions()};
    braille::BrailleDisplay braille;
    CombinedSpeech combined{speech, &userSpeech, &braille, &mirror};
    sdl::SdlSound sound{audio};
    // A display that goes away ends the program as a termination signal
    // does. A server given up while the program waits for a key: the
    // built-in voice takes over at once, on the program's thread.
    sdl::SdlWindow window{audio, &posix::TerminationSignals::arrived, &posix::TerminationSignals::requestEnd,
                          [this] { combined.takeOver(); }};
    posix::PosixClock clock;
    posix::PosixRandom random{clock};
    posix::PosixSystem system{&posix::TerminationSignals::arrived};
    posix::PosixFiles files;
    // So that a signal from here on ends the program through its waits.
    posix::TerminationSignals signals{&sdl::SdlWindow::wake};
    // Made when first asked for; it goes first, saying goodbye, while the
    // window its wake reaches is still there.
    std::unique_ptr<mqtt::MosquittoBroker> broker;
};

RealPlatform::RealPlatform()
{
    // Before anything could write there, and for the rest of the process:
    // the message of a failed start, printed after the platform has gone,
    // is forwarded too.
    posix::forwardStandardError();
    requireDisplay();
    // It sets the environment: before the parts' threads start.
    sdl::keepSoundOutOfSharedMemory();
    parts_ = std::make_unique<Parts>();
}

RealPlatform::~RealPlatform() = default;

Speech& RealPlatform::speech()
{
    return parts_->combined;
}
Sound& RealPlatform::sound()
{
    return parts_->sound;
}
Window& RealPlatform::window()
{
    return parts_->window;
}
Clock& RealPlatform::clock()
{
    return parts_->clock;
}
Random& RealPlatform::random()
{
    return parts_->random;
}
System& RealPlatform::system()
{
    return parts_->system;
}
Files& RealPlatform::files()
{
    return parts_->files;
}
Broker* RealPlatform::broker()
{
    if (!parts_->broker) {
        parts_->broker = std::make_unique<mqtt::MosquittoBroker>();
        parts_->broker->setWake(&sdl::SdlWindow::wake);
    }
    return parts_->broker.get();
}
void RealPlatform::setWrittenForms(WrittenForms forms)
{
    parts_->combined.setWrittenForms(std::move(forms));
}

}  // namespace platform
