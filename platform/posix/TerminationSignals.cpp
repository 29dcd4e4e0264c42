#include "platform/posix/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace platform::posix {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// In arrivedSignal: the end was asked for from inside, not by a signal.
constexpr int kRequested = -1;

// Lock-free, so the handler may touch them.
std::atomic<int> arrivedSignal{0};
std::atomic<int> wakeFd{-1};
struct sigaction previous[3];

// Async-signal-safe.
void wakeWatcher()
{
    const int fd = wakeFd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
    }
}

extern "C" void onSignal(int signal)
{
    const int saved = errno;
    const int before = arrivedSignal.exchange(signal);
    if (before != 0 && before != kRequested) {
        // Asked twice: the usual ending, at once.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(signal, &dfl, nullptr);
        raise(signal);
    }
    wakeWatcher();
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> wake) : wake_(std::move(wake))
{
    if (pipe2(pipe_, O_CLOEXEC) != 0) throw std::runtime_error("cannot create the signal pipe");
    // The write end never blocks the handler: one byte is wake-up enough.
    fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    arrivedSignal = 0;
    wakeFd = pipe_[1];
    watcher_ = std::thread([this] {
        char byte = 0;
        for (;;) {
            const ssize_t n = read(pipe_[0], &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            // The destructor closes the write end: nothing more to watch.
            if (n <= 0) return;
            if (wake_) wake_();
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    for (size_t i = 0; i < 3; ++i) sigaction(kSignals[i], &previous[i], nullptr);
    wakeFd = -1;
    close(pipe_[1]);
    watcher_.join();
    close(pipe_[0]);
}

bool TerminationSignals::arrived()
{
    return arrivedSignal.load() != 0;
}

void TerminationSignals::requestEnd()
{
    int none = 0;
    if (arrivedSignal.compare_exchange_strong(none, kRequested)) wakeWatcher();
}

}  // namespace platform::posix
