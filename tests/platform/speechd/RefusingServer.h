/*
 * Runs a Unix-domain listener on a thread of its own. The constructor binds and listens before it
 * starts the thread, so a client can connect as soon as the object exists. The thread sleeps in
 * poll on the listener and on a pipe, and the destructor closes the pipe's write end to wake and
 * end it. The count of connections is atomic because the test reads it while the thread adds to
 * it.
 */
#pragma once
// A local socket that takes every connection and closes it at once, as a
// server that is not ready would, and counts them: how often a client has
// tried to connect.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

namespace testprocess {

class RefusingServer {
public:
    explicit RefusingServer(std::string path) : path_(std::move(path))
    {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
        if (listener_ < 0 || pipe2(stop_, O_CLOEXEC) != 0
            || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 8) != 0)
            throw std::runtime_error("cannot listen on " + path_);
        thread_ = std::thread([this] { serve(); });
    }
    ~RefusingServer()
    {
        close(stop_[1]);
        // Joined before the descriptors are closed, since the thread may still be polling them.
        thread_.join();
        close(stop_[0]);
        close(listener_);
        unlink(path_.c_str());
    }
    RefusingServer(const RefusingServer&) = delete;
    RefusingServer& operator=(const RefusingServer&) = delete;

    int attempts() const { return attempts_.load(); }
    // Waits until there have been at least n attempts.
    bool waitAttempts(int n, double seconds) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (attempts() < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return attempts() >= n;
    }

private:
    void serve()
    {
        for (;;) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Tests for any event, not just POLLIN: closing the write end is reported as a hangup.
            if (fds[1].revents != 0) return;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Counted before the close, so a client that sees its connection end is already in the
            // count.
            ++attempts_;
            close(fd);
        }
    }

    std::string path_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<int> attempts_{0};
    std::thread thread_;
};

}  // namespace testprocess
