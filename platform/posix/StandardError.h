#pragma once
// Standard error as a mirror too: nothing written there, by the program
// itself, by SDL or by any library (espeak-ng, libspeechd, libpulse, Xlib),
// may end, stop or hold the program, yet what is written still reaches the
// real standard error when it can, in order.
//
// One mechanism for every writer: descriptor 2 becomes the write end of a
// pipe, and a thread of this process reads the pipe into an OutputMirror on
// a duplicate of the real standard error (so its reader gone, a full pipe, a
// terminal stopped with Ctrl+S or a background job's terminal under `stty
// tostop` cost only that mirror's thread, and the oldest lines are dropped,
// with a note). The pipe's read end lives as long as the process, so a write
// to descriptor 2 never meets a reader that has gone and never waits longer
// than this reader takes to read it. SIGPIPE therefore keeps its default:
// ignored for the whole process it would also be ignored by every program a
// library starts.
//
// What was written gets out at the end too, each time with a wait bounded
// by OutputMirror::kExitBound: at exit; at a crash signal (SIGABRT, which
// assert, std::terminate and glibc's heap checks raise after their message,
// SIGSEGV, SIGBUS, SIGFPE, SIGILL) whose handling was the default; and when
// a sanitizer ends the program after its report (its death callback: the
// report goes the same way, so it keeps its place among the other lines,
// and a log_path given to the sanitizer is still its own).
//
// A program started by this one gets the real standard error, not the pipe
// (realStandardError()).

namespace platform::posix {

// Starts the forwarding, once for the process; later calls do nothing. A
// closed standard error stays one for what is written (the forwarding keeps
// descriptor 2 taken, so no file opened later takes it).
void forwardStandardError();

// The descriptor to hand a started program as its standard error: the real
// one (-1 when it was closed), or 2 when nothing is forwarded.
int realStandardError();

// Waits, up to OutputMirror::kExitBound, until what was written to
// descriptor 2 before the call is out; true when it is. Safe in a signal
// handler.
bool flushStandardError();

}  // namespace platform::posix
