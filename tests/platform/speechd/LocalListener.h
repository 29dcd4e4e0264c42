#pragma once
// A listening local socket of a test's own: each connection is handed to
// onConnection, on the listener's thread, until stop(). stopped() is a
// descriptor that hangs up once the listener is stopping, for the threads
// that serve connections to poll beside their own socket.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace testprocess {

class LocalListener {
public:
    LocalListener(std::string path, std::function<void(int fd)> onConnection)
        : path_(std::move(path)), onConnection_(std::move(onConnection))
    {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
        unlink(path_.c_str());
        if (listener_ < 0 || pipe2(stop_, O_CLOEXEC) != 0 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 8) != 0)
            throw std::runtime_error("cannot listen on " + path_);
        thread_ = std::thread([this] { acceptAll(); });
    }
    ~LocalListener()
    {
        stop();
        close(stop_[0]);
        close(listener_);
        unlink(path_.c_str());
    }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // No connection is taken after it returns.
    void stop()
    {
        if (stop_[1] < 0) return;
        close(stop_[1]);
        stop_[1] = -1;
        thread_.join();
    }
    int stopped() const { return stop_[0]; }

private:
    void acceptAll()
    {
        for (;;) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents != 0) return;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) onConnection_(fd);
        }
    }

    std::string path_;
    std::function<void(int)> onConnection_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace testprocess
