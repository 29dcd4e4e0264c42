// For late_wake.sh: opens the real SDL window, then sends an event, as SDL's
// wake-ups are sent, to a window that is already gone, through a display
// connection of its own, and waits for the X server's answer (BadWindow).
// Prints "survived" and ends with status 0 when that error leaves the program
// running. With --other it asks to map the gone window instead: an error
// that must still end the program as Xlib's handler ends it.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/SdlWindow.h"

int main(int argc, char** argv)
{
    const bool other = argc > 1 && std::strcmp(argv[1], "--other") == 0;
    platform::sdl::AudioOutput audio;
    platform::sdl::SdlWindow window(audio);
    window.show("late wake");

    Display* owner = XOpenDisplay(nullptr);
    Display* waker = XOpenDisplay(nullptr);
    if (owner == nullptr || waker == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const Window gone = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(owner, gone);
    XSync(owner, False);

    if (other) {
        XMapWindow(waker, gone);
    } else {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = gone;
        event.xclient.message_type = XInternAtom(waker, "_SDL_WAKEUP", False);
        event.xclient.format = 8;
        XSendEvent(waker, gone, False, NoEventMask, &event);
    }
    XSync(waker, False);
    XCloseDisplay(waker);
    XCloseDisplay(owner);
    std::printf("survived\n");
    return 0;
}
