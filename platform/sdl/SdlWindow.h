#pragma once
// The program's one window (SDL2 video and events): it exists to receive key
// presses, which reach the handlers as Windows virtual-key codes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"

struct SDL_Window;
union SDL_Event;

namespace platform::sdl {

class AudioOutput;

class SdlWindow : public Window {
public:
    // SDL's video starts with the window, not before: opening the display
    // takes longer than anything else at start-up, and the audio output
    // needs none of it. terminated: true once the program has been told to
    // end; pumpEvents and waitEvents then throw Terminated, and so they do
    // once the display has gone away (DisplayLoss.h). displayLost is told
    // of that, once, from inside Xlib on any thread; it must see to it that
    // the window's wait is woken (TerminationSignals::requestEnd does,
    // through its own thread). The window is then left as it is, on a
    // display that is no more. woken: runs on the program's thread whenever
    // a wait has woken, before the events are handled, for what another
    // thread has left for it (see wake).
    explicit SdlWindow(AudioOutput& audio, std::function<bool()> terminated = {}, void (*displayLost)() = nullptr,
                       std::function<void()> woken = {});
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Returns once the window is on the screen and can take key presses.
    // Throws std::runtime_error when there is no display to open it on.
    void show(const std::string& caption) override;
    void setHandlers(Handlers handlers) override;
    void pumpEvents() override;
    // Blocks (no polling) until an event arrives, the audio output wakes it,
    // the audio housekeeping is due or the timeout passes. A wait before
    // show() creates the window hidden (SDL can only block while it has
    // one); show() then shows it.
    void waitEvents(double timeoutSeconds) override;
    // The same wait: every wake-up ends it, and the caller waits again.
    void waitForInput(double timeoutSeconds) override { waitEvents(timeoutSeconds); }
    int messageBox(const std::string& text) override;
    void beep() override;

    // Ends a waitEvents from any thread.
    static void wake();

    // The message the programs print when there is no display.
    static constexpr const char* kNeedDisplay =
        " (the program needs a graphical session: DISPLAY or WAYLAND_DISPLAY must name one)";

private:
    void throwIfTerminated() const;
    void startVideo();
    void create(const std::string& caption, uint32_t flags);
    void dispatch(const SDL_Event& event);
    // The handlers hold the events after the one just dispatched.
    bool held() const;
    void housekeepingIfDue();

    AudioOutput& audio_;
    std::function<bool()> terminated_;
    void (*displayLost_)();
    std::function<void()> woken_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::string caption_;
    // Shared so that a handler that replaces the handlers (or re-enters the
    // event loop) never destroys the function that is running.
    std::shared_ptr<const Handlers> handlers_;
};

}  // namespace platform::sdl
