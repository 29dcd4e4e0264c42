#include "platform/posix/StandardError.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/posix/OutputMirror.h"

namespace platform::posix {

namespace {

// std::cerr writes each << on its own: the pieces of a line are gathered,
// and a piece whose line feed has not come within this wait goes as it is.
constexpr int kPieceWaitMs = 50;
// Longer lines go in pieces of this size.
constexpr std::size_t kLongestLine = 16 * 1024;

constexpr int kCrashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct Forwarder {
    void run();  // the pipe's reader
    // Nothing written to the pipe is still on its way. Lock-free.
    bool allOut() const;

    int readEnd = -1;
    int real = -1;  // the real standard error, for started programs
    OutputMirror* mirror = nullptr;
    // Set from before the reader takes bytes from the pipe until they are
    // with the mirror or in `held`.
    std::atomic<bool> reading{false};
    std::atomic<std::size_t> held{0};  // the bytes of a line waiting for its end
};

// Set once and never freed: the forwarding lasts to the process's last
// instruction, after every destructor and exit handler, a sanitizer's too.
std::atomic<Forwarder*> forwarder{nullptr};

void Forwarder::run()
{
    std::string line;  // what came of a line not yet ended
    char buffer[16384];
    for (;;) {
        pollfd p{readEnd, POLLIN, 0};
        const int ready = poll(&p, 1, line.empty() ? -1 : kPieceWaitMs);
        if (ready < 0 && errno == EINTR) continue;
        reading = true;
        const ssize_t n = ready > 0 ? read(readEnd, buffer, sizeof buffer) : 0;
        if (n < 0 && errno == EINTR) {
            reading = false;
            continue;
        }
        if (n > 0) {
            line.append(buffer, std::size_t(n));
            std::size_t start = 0;
            for (std::size_t end; (end = line.find('\n', start)) != std::string::npos; start = end + 1)
                mirror->write(line.substr(start, end + 1 - start));
            line.erase(0, start);
        }
        // A piece without its end after the wait, a very long line, or the
        // last words (descriptor 2 is no longer the pipe, or it failed).
        const bool last = ready < 0 || (ready > 0 && n <= 0);
        if (ready == 0 || line.size() >= kLongestLine || last) {
            mirror->write(std::move(line));
            line.clear();
        }
        held = line.size();
        reading = false;
        if (last) return;
    }
}

bool Forwarder::allOut() const
{
    // In this order: bytes gone from the pipe are with the reader until it
    // is no longer reading, then held or with the mirror.
    int unread = 0;
    if (ioctl(readEnd, FIONREAD, &unread) == 0 && unread > 0) return false;
    return !reading && held == 0 && mirror->allWritten();
}

extern "C" void flushAtExit()
{
    flushStandardError();
}

// Reset to the default on entry (SA_RESETHAND): once what was written is
// out, the signal ends the process as it would have.
extern "C" void onCrash(int signal)
{
    const int saved = errno;
    flushStandardError();
    raise(signal);
    errno = saved;
}

void handleCrashes()
{
    for (int signal : kCrashSignals) {
        struct sigaction old {};
        // Another's handler (a sanitizer's) is left alone: it reports, and
        // the death callback waits for the report.
        if (sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = onCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

// Every sanitizer runtime loaded waits for its report before it ends the
// program: GCC links AddressSanitizer's and UndefinedBehaviorSanitizer's
// each with a death callback of its own.
void handleSanitizersDeath()
{
    using Setter = void (*)(void (*)());
    constexpr const char* kSetter = "__sanitizer_set_death_callback";
    auto set = [](void* from) {
        if (auto setter = reinterpret_cast<Setter>(dlsym(from, kSetter))) setter(flushAtExit);
    };
    if (dlsym(RTLD_DEFAULT, kSetter) == nullptr) return;  // no sanitizer
    set(RTLD_DEFAULT);
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) {
            if (object->dlpi_name == nullptr || object->dlpi_name[0] == '\0') return 0;
            if (void* library = dlopen(object->dlpi_name, RTLD_LAZY | RTLD_NOLOAD)) {
                (*static_cast<decltype(set)*>(data))(library);
                dlclose(library);
            }
            return 0;
        },
        &set);
}

// A descriptor above the standard three (one of them may be closed, and
// the pipe would take its place), close-on-exec; the old one is closed.
int raised(int fd)
{
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return high;
}

void start()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const int readEnd = raised(ends[0]);
    const int writeEnd = raised(ends[1]);
    if (readEnd < 0 || writeEnd < 0) {
        if (readEnd >= 0) close(readEnd);
        if (writeEnd >= 0) close(writeEnd);
        return;
    }
    auto* f = new Forwarder;
    f->readEnd = readEnd;
    f->real = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // Both threads with every signal blocked, so that none of them is
    // handled there: a crash handler run by the reader would wait for it.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    f->mirror = new OutputMirror(STDERR_FILENO);
    dup2(writeEnd, STDERR_FILENO);
    close(writeEnd);
    std::thread([f] { f->run(); }).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    forwarder = f;
    std::atexit(flushAtExit);
    handleCrashes();
    handleSanitizersDeath();
}

}  // namespace

void forwardStandardError()
{
    static std::once_flag once;
    std::call_once(once, start);
}

int realStandardError()
{
    const Forwarder* f = forwarder.load();
    return f != nullptr ? f->real : STDERR_FILENO;
}

bool flushStandardError()
{
    const Forwarder* f = forwarder.load();
    if (f == nullptr) return true;
    auto elapsedMs = [](const timespec& since) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
    };
    timespec began{};
    clock_gettime(CLOCK_MONOTONIC, &began);
    while (!f->allOut()) {
        if (elapsedMs(began) >= OutputMirror::kExitBound.count()) return false;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

}  // namespace platform::posix
