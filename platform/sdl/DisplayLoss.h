#pragma once
// The X display going away (its server killed, or the session ending under
// the program). Xlib's answer is to end the process with status 1 from
// whichever thread finds the connection broken, in the middle of whatever
// the program does; SDL leaves that as it is. Once watched, a broken
// connection only calls onLost, once, and the program goes on to end by
// itself (SdlWindow then throws Terminated, as on a termination signal).

namespace platform::sdl {

// Installs Xlib's fatal I/O error handler; call it before SDL's video starts.
// onLost may run on any thread, from inside Xlib: it must not call Xlib or
// SDL itself (SdlWindow::wake among them), only note the loss and hand it on.
// A later call changes onLost.
void watchDisplayLoss(void (*onLost)());

// True once a connection to the display has broken. Nothing may then wait
// on the display, or tear down what was made on it (SDL's video): Xlib has
// nothing more to read, and SDL would wait for ever for the window to
// close.
bool displayLost();

}  // namespace platform::sdl
