#include "platform/sdl/DisplayLoss.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform::sdl {

namespace {

std::atomic<bool> lost{false};
std::atomic<void (*)()> lostHook{nullptr};

int onIOError(Display* display)
{
    if (!lost.exchange(true)) {
        std::fprintf(stderr, "%s: the connection to the display %s was lost\n", program_invocation_short_name,
                     DisplayString(display));
        if (void (*hook)() = lostHook.load()) hook();
    }
    return 0;
}

// Xlib calls this after the handler above, in place of its exit(1). The
// connection stays open and broken: a later call on it returns at once,
// but for a wait for an event (see displayLost). Xlib took the display's lock for the exit it expected; it is given
// back, or the next thread to touch this connection (SDL wakes its waiting
// window through one of its own from any thread) would wait for it for ever.
void goOn(Display* display, void* /*unused*/)
{
    XUnlockDisplay(display);
}

}  // namespace

void watchDisplayLoss(void (*onLost)())
{
    lostHook = onLost;
    static const bool installed = [] {
        XSetIOErrorHandler(onIOError);
        return true;
    }();
    (void)installed;
}

bool displayLost()
{
    return lost.load();
}

}  // namespace platform::sdl

// Every connection this program opens to a display goes on after a fatal
// I/O error. SDL opens two and names only one of them to the program (the
// other carries the wake-ups of its wait from other threads, and breaks as
// soon as one is sent), so they are caught as they are opened: this
// definition in the program takes the place of Xlib's for SDL too (Debian's
// SDL links Xlib; one that loaded it with dlopen would pass it by), and
// hands each call on to Xlib's own.
extern "C" Display* XOpenDisplay(const char* name)
{
    using Open = Display* (*)(const char*);
    static const Open xlibOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    Display* display = xlibOpen != nullptr ? xlibOpen(name) : nullptr;
    if (display != nullptr) XSetIOErrorExitHandler(display, platform::sdl::goOn, nullptr);
    return display;
}
