#include "platform/posix/OutputMirror.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/BrokenPipe.h"

namespace platform::posix {

struct OutputMirror::Core {
    ~Core()
    {
        if (fd >= 0) close(fd);
    }

    void run();  // the writer
    // Writes all of out; false when the output takes no more.
    bool writeAll(const std::string& out) const;
    // A background job of a terminal that stops those that write to it.
    bool mayNotWrite() const;

    int fd = -1;
    bool terminal = false;
    std::mutex mutex;
    std::condition_variable work;      // lines to write, or the end
    std::condition_variable finished;  // the writer has ended
    std::deque<std::string> lines;     // each with its line feed
    std::size_t queuedBytes = 0;
    std::size_t dropped = 0;  // since the last line written
    // Bytes given, and of those the ones written, dropped or given up on.
    std::atomic<std::size_t> given{0};
    std::atomic<std::size_t> settled{0};
    bool gone = false;  // the output takes no more lines
    bool stop = false;
    bool ended = false;
};

void OutputMirror::Core::run()
{
    blockBrokenPipe();
    sigset_t stopSignal;
    sigemptyset(&stopSignal);
    sigaddset(&stopSignal, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &stopSignal, nullptr);

    std::unique_lock lock(mutex);
    for (;;) {
        work.wait(lock, [&] { return stop || !lines.empty(); });
        if (lines.empty()) break;  // stopped, and everything written
        std::string out;
        if (dropped > 0) out = droppedNote(dropped) + "\n";
        for (const std::string& line : lines) out += line;
        const std::size_t count = dropped + lines.size();
        const std::size_t batch = queuedBytes;
        lines.clear();
        queuedBytes = 0;
        dropped = 0;
        lock.unlock();
        const bool held = mayNotWrite();
        const bool written = held || writeAll(out);
        lock.lock();
        settled += batch;
        if (held) dropped += count;
        if (!written) {
            gone = true;
            settled += queuedBytes;
            lines.clear();
            queuedBytes = 0;
            break;
        }
    }
    ended = true;
    finished.notify_all();
}

bool OutputMirror::Core::writeAll(const std::string& out) const
{
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The output was made non-blocking by someone sharing it.
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, -1);
        } else {
            return false;
        }
    }
    return true;
}

bool OutputMirror::Core::mayNotWrite() const
{
    if (!terminal) return false;
    termios modes{};
    if (tcgetattr(fd, &modes) != 0 || (modes.c_lflag & TOSTOP) == 0) return false;
    const pid_t foreground = tcgetpgrp(fd);
    return foreground > 0 && foreground != getpgrp();
}

OutputMirror::OutputMirror(int fd) : core_(std::make_shared<Core>())
{
    core_->fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (core_->fd < 0) {
        core_->gone = true;
        return;
    }
    core_->terminal = isatty(core_->fd) == 1;
    worker_ = std::thread([core = core_] { core->run(); });
}

OutputMirror::~OutputMirror()
{
    if (!worker_.joinable()) return;
    std::unique_lock lock(core_->mutex);
    core_->stop = true;
    core_->work.notify_all();
    const bool done = core_->finished.wait_for(lock, kExitBound, [&] { return core_->ended; });
    lock.unlock();
    if (done)
        worker_.join();
    else
        worker_.detach();
}

void OutputMirror::show(const std::string& line)
{
    write(line + "\n");
}

void OutputMirror::write(std::string text)
{
    std::lock_guard lock(core_->mutex);
    if (core_->gone || text.empty()) return;
    core_->given += text.size();
    core_->queuedBytes += text.size();
    core_->lines.push_back(std::move(text));
    while (core_->queuedBytes > kQueueBytes && core_->lines.size() > 1) {
        core_->queuedBytes -= core_->lines.front().size();
        core_->settled += core_->lines.front().size();
        core_->lines.pop_front();
        ++core_->dropped;
    }
    core_->work.notify_one();
}

bool OutputMirror::allWritten() const
{
    // Settled first: it never passes what was given.
    const std::size_t settled = core_->settled.load();
    return settled == core_->given.load();
}

std::string OutputMirror::droppedNote(std::size_t count)
{
    return "(" + std::to_string(count) + (count == 1 ? " line" : " lines") + " not shown)";
}

}  // namespace platform::posix
