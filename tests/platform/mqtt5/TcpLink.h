/*
 * Runs an MqttClient over a real socket by passing requests from the client's side to one loop
 * thread. open(), close() and wakeAt() only note what is wanted under a mutex and write a byte to
 * a pipe; the loop wakes, closes or connects the socket, and calls the client back with the mutex
 * free. send() is the exception and writes on its caller's thread. Call start() before anything is
 * expected to happen, and stop() while the client still exists.
 */
#pragma once
// A test's transport and clock for MqttClient: one plain TCP connection and
// one timer, driven by a thread of its own that blocks in poll() until the
// socket, a request or the timer's time, as the real adapters do.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/mqtt5/MqttClient.h"

namespace mqtt5test {

class TcpLink : public platform::mqtt5::Transport, public platform::mqtt5::Clock {
public:
    TcpLink()
    {
        if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
    }
    ~TcpLink() override { stop(); }
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    void start(platform::mqtt5::MqttClient& client)
    {
        // Set before the thread starts, so the loop can use it without the lock. The client is not
        // owned and must outlive the loop.
        client_ = &client;
        thread_ = std::thread([this] { run(); });
    }
    void stop()
    {
        // Must not run in a client callback, as the loop thread cannot join itself. After the join
        // nothing else uses the descriptors; setting them to -1 lets the destructor call this
        // again.
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stopping_ = true;
            }
            poke();
            thread_.join();
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (pipe_[0] >= 0) ::close(pipe_[0]);
        if (pipe_[1] >= 0) ::close(pipe_[1]);
        pipe_[0] = pipe_[1] = -1;
    }
    // How many times the client's timer has run (a busy loop shows here).
    int timerRuns() const { return timerRuns_; }

    void open(const std::string& host, int port) override
    {
        std::lock_guard lock(mutex_);
        // The loop drops the old connection before it makes the new one, and the client gets no
        // onClosed for it.
        drop_ = true;
        openHost_ = host;
        openPort_ = port;
        poke();
    }
    void send(const platform::mqtt5::Bytes& bytes) override
    {
        // Held for the whole packet, so that the loop cannot close the socket midway and two
        // senders cannot mix their bytes.
        std::lock_guard lock(mutex_);
        if (fd_ < 0 || drop_) return;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;  // the reader sees the end
            at += static_cast<std::size_t>(n);
        }
    }
    void close() override
    {
        std::lock_guard lock(mutex_);
        drop_ = true;
        openHost_.reset();
        poke();
    }
    double now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void wakeAt(double when) override
    {
        std::lock_guard lock(mutex_);
        deadline_ = when;
        poke();
    }

private:
    void poke()
    {
        // If the pipe is full the byte is lost without harm: those already in it wake poll().
        const char c = 0;
        (void)!write(pipe_[1], &c, 1);
    }

    void run()
    {
        for (;;) {
            std::optional<bool> opened;
            int fd = -1;
            double timeout = -1;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                // Before the connect, which would otherwise overwrite the old descriptor and leak
                // it.
                if (drop_) {
                    if (fd_ >= 0) ::close(fd_);
                    fd_ = -1;
                    drop_ = false;
                }
                if (openHost_) {
                    fd_ = connectTo(*openHost_, openPort_);
                    openHost_.reset();
                    opened = fd_ >= 0;
                }
                fd = fd_;
                if (deadline_) timeout = std::max(0.0, *deadline_ - now());
            }
            // Callbacks run without the mutex because the client may call send(), open() or
            // close() from them, and these lock it.
            if (opened) {
                if (*opened)
                    client_->onOpened();
                else
                    client_->onClosed("connection refused");
                continue;
            }
            pollfd fds[2] = {{pipe_[0], POLLIN, 0}, {fd, POLLIN, 0}};
            // Rounded up: 0.4 ms left becomes 1, not 0, which would spin until the deadline.
            const int ms = timeout < 0 ? -1 : static_cast<int>(timeout * 1000) + 1;
            poll(fds, fd >= 0 ? 2 : 1, ms);
            char drain[64];
            while (read(pipe_[0], drain, sizeof drain) > 0) {
            }
            if (fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) readFrom(fd);
            bool due = false;
            {
                std::lock_guard lock(mutex_);
                if (deadline_ && now() >= *deadline_) {
                    // Cleared before onTimer(), so that a wakeAt() made in it is kept.
                    deadline_.reset();
                    due = true;
                }
            }
            if (due) {
                ++timerRuns_;
                client_->onTimer();
            }
        }
    }

    void readFrom(int fd)
    {
        std::uint8_t buffer[16384];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        {
            std::lock_guard lock(mutex_);
            // Closed by the client meanwhile: nothing more of it is told.
            if (fd != fd_ || drop_) return;
            // Closed under the lock, so send() finds -1 and not a descriptor that may be in use
            // again.
            if (n <= 0) {
                ::close(fd_);
                fd_ = -1;
            }
        }
        if (n > 0)
            client_->onReceived(buffer, static_cast<std::size_t>(n));
        else
            client_->onClosed(n == 0 ? "" : std::strerror(errno));
    }

    static int connectTo(const std::string& host, int port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        // Small packets go out at once instead of waiting to be joined with later ones.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }

    platform::mqtt5::MqttClient* client_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    int pipe_[2] = {-1, -1};
    int fd_ = -1;
    bool drop_ = false;
    bool stopping_ = false;
    std::optional<std::string> openHost_;
    int openPort_ = 0;
    std::optional<double> deadline_;
    // Atomic because a test reads it while the loop thread counts.
    std::atomic<int> timerRuns_{0};
};

}  // namespace mqtt5test
