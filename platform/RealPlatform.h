#pragma once
// The real platform: SDL window and audio, espeak-ng speech, POSIX services
// and files. SIGTERM, SIGINT and SIGHUP, and the display going away, make its
// window's waits and its launch throw Terminated.
// The programs `vorra` and `zindle` create one at start and keep it to the end.

#include <memory>

#include "platform/Platform.h"

namespace platform {

class RealPlatform : public Platform {
public:
    // Starts the audio output and the speech engine; the window opens when
    // it is first shown, so a sound can be heard while it does. Throws
    // std::runtime_error, with a message to print, when no display is named
    // (and Window::show when the one named cannot be opened): there is no
    // fallback to the simulation.
    RealPlatform();
    ~RealPlatform() override;
    RealPlatform(const RealPlatform&) = delete;
    RealPlatform& operator=(const RealPlatform&) = delete;

    Speech& speech() override;
    Sound& sound() override;
    Window& window() override;
    Clock& clock() override;
    Random& random() override;
    System& system() override;
    Files& files() override;
    void setWrittenForms(WrittenForms forms) override;
    // One MosquittoBroker, made when first asked for; a message or a change
    // of its state wakes the window's waits.
    Broker* broker() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace platform
