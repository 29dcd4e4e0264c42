#pragma once
// SIGTERM, SIGINT and SIGHUP (shutdown, logout, Ctrl+C) as a request to end
// that the program cannot refuse, unlike the window's close button.

#include <functional>
#include <thread>

namespace platform::posix {

// While one lives, the three signals no longer end the process at once: the
// handler only notes the signal and writes a byte to a pipe, and a thread of
// its own then calls `wake` (which may do what a signal handler may not, such
// as posting an event to wake the window's wait). A second signal, once the
// first has gone unanswered, ends the process the usual way, so a program
// stuck somewhere can still be stopped. One at a time per process.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> wake);
    ~TerminationSignals();  // the previous handlers again
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once one of the signals has arrived, or requestEnd was called.
    static bool arrived();
    // The program is to end as on one of the signals, for a reason found
    // inside it (its display has gone away): noted and woken the same way,
    // from any thread (not from a signal handler). A signal after it still
    // counts as the first one.
    static void requestEnd();

private:
    std::function<void()> wake_;
    int pipe_[2] = {-1, -1};
    std::thread watcher_;
};

}  // namespace platform::posix
