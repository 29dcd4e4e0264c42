#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/DisplayLoss.h"
#include "platform/sdl/KeyTable.h"

namespace platform::sdl {

namespace {

// The message box and the terminal both want line feeds; the programs' texts
// break lines with a carriage return, as on their first platform.
std::string withLineFeeds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Milliseconds for SDL_WaitEventTimeout, rounded up so that a wait never ends
// early and comes back for another zero-length wait.
int waitMilliseconds(double seconds)
{
    double ms = std::ceil(seconds * 1000.0);
    if (ms >= static_cast<double>(INT_MAX)) return INT_MAX;
    return ms < 1.0 ? 1 : static_cast<int>(ms);
}

// SDL wakes a waiting window from the other threads (the audio output, the
// signal watcher, speech-dispatcher) with an X event sent through a display
// connection of its own. Such a wake-up can reach the X server after the
// window has been destroyed through the main connection, most often on a
// loaded machine as the program ends: the server answers BadWindow, and
// Xlib's default handler would end the program with status 1 when SDL closes
// that connection. An event for a window that is gone has nothing left to
// wake; every other X error still goes to the handler that was there before.
XErrorHandler previousXErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousXErrorHandler != nullptr ? previousXErrorHandler(display, error) : 0;
}

// Before SDL's video starts: SDL keeps the handler it finds, passes errors on
// to it and puts it back when it closes the display.
void passOverLateWakeUps()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    previousXErrorHandler = XSetErrorHandler(onXError);
}

}  // namespace

SdlWindow::SdlWindow(AudioOutput& audio, std::function<bool()> terminated, void (*displayLost)(),
                     std::function<void()> woken)
    : audio_(audio), terminated_(std::move(terminated)), displayLost_(displayLost), woken_(std::move(woken)),
      handlers_(std::make_shared<Handlers>())
{
    // One close click is one close request: the window event alone, not a
    // second SDL_QUIT for the last window closed. (Signals are not SDL's to
    // turn into SDL_QUIT: see RealPlatform.)
    SDL_SetHintWithPriority(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0", SDL_HINT_OVERRIDE);
}

SdlWindow::~SdlWindow()
{
    if (displayLost()) return;
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::startVideo()
{
    if (videoStarted_) return;
    // A program that waits for keys must not keep the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    passOverLateWakeUps();
    watchDisplayLoss(displayLost_);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError() + kNeedDisplay);
    // With no display SDL quietly falls back to a video driver that shows
    // nothing and never has a key press: no window to play in. Only an
    // explicit SDL_VIDEODRIVER may ask for one.
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current != nullptr ? current : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(std::string("cannot open a window: no display was found") + kNeedDisplay);
    }
    videoStarted_ = true;
}

void SdlWindow::create(const std::string& caption, Uint32 flags)
{
    startVideo();
    window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                               SDL_WINDOW_MAXIMIZED | SDL_WINDOW_RESIZABLE | flags);
    if (window_ == nullptr) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    // Only key presses, window events and quit matter: events nobody reads
    // are dropped at the source instead of waking the waits for nothing.
    SDL_StopTextInput();
    for (Uint32 type : {SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_KEYUP, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN,
                        SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL})
        SDL_EventState(type, SDL_IGNORE);
}

void SdlWindow::show(const std::string& caption)
{
    // SDL maps the window before it returns: from here on keys reach it.
    caption_ = caption;
    if (window_ == nullptr) {
        create(caption, 0);
    } else {
        SDL_SetWindowTitle(window_, caption.c_str());
        SDL_ShowWindow(window_);
        SDL_MaximizeWindow(window_);
    }
    SDL_RaiseWindow(window_);
}

void SdlWindow::setHandlers(Handlers handlers)
{
    handlers_ = std::make_shared<const Handlers>(std::move(handlers));
}

void SdlWindow::dispatch(const SDL_Event& event)
{
    // Holding our own reference keeps these handlers alive while they run,
    // even if they call setHandlers() or pump events themselves.
    std::shared_ptr<const Handlers> handlers = handlers_;
    switch (event.type) {
    case SDL_KEYDOWN: {
        int code = virtualKey(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod);
        if (code != 0 && handlers->keyDown) handlers->keyDown(code);
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && handlers->closeRequest) handlers->closeRequest();
        break;
    case SDL_QUIT:
        if (handlers->closeRequest) handlers->closeRequest();
        break;
    default:
        // The audio output's wake event, focus changes and the rest: they
        // only end a wait.
        break;
    }
}

void SdlWindow::throwIfTerminated() const
{
    if (displayLost() || (terminated_ && terminated_())) throw Terminated{};
}

void SdlWindow::wake()
{
    SDL_Event event{};
    event.type = AudioOutput::wakeEventType();
    SDL_PushEvent(&event);  // thread-safe
}

void SdlWindow::pumpEvents()
{
    throwIfTerminated();
    // Each event leaves the queue before its handler runs, so a handler that
    // pumps or waits again simply goes on with the events after it.
    SDL_PumpEvents();
    // The pump is where a display that has gone away is found.
    throwIfTerminated();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        dispatch(event);
        throwIfTerminated();
        if (held()) return;
    }
}

bool SdlWindow::held() const
{
    std::shared_ptr<const Handlers> handlers = handlers_;
    return handlers->holdEvents && handlers->holdEvents();
}

void SdlWindow::housekeepingIfDue()
{
    if (audio_.housekeepingDue() <= 0.0) audio_.housekeeping();
}

void SdlWindow::waitEvents(double timeoutSeconds)
{
    // SDL can only block, and be woken by the audio thread, while it has a
    // window; without one it polls every millisecond (a quarter of a core).
    // A wait before show() gets a hidden window, which show() then shows.
    if (window_ == nullptr) create(caption_, SDL_WINDOW_HIDDEN);
    throwIfTerminated();
    housekeepingIfDue();
    double wait = timeoutSeconds > 0.0 ? timeoutSeconds : 0.0;  // also for NaN
    double due = audio_.housekeepingDue();
    if (due < wait) wait = due > 0.0 ? due : 0.0;

    // Block in SDL (it sleeps on the display connection and is woken by
    // events pushed from the audio thread) until an event or the deadline.
    SDL_Event event;
    int got = 0;
    if (std::isinf(wait))
        got = SDL_WaitEvent(&event);
    else if (wait > 0.0)
        got = SDL_WaitEventTimeout(&event, waitMilliseconds(wait));
    if (woken_) woken_();
    if (got == 1) dispatch(event);
    throwIfTerminated();

    housekeepingIfDue();
    if (got != 1 || !held()) pumpEvents();
}

int SdlWindow::messageBox(const std::string& text)
{
    std::string shown = withLineFeeds(text);
    std::cerr << shown << std::endl;
    // Before the window is shown (SDL needs no video for the box) it is
    // titled with the program's name.
    const std::string title = caption_.empty() ? program_invocation_short_name : caption_;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), shown.c_str(), window_);
    return 1;
}

void SdlWindow::beep()
{
    audio_.beep();
}

}  // namespace platform::sdl
