#pragma once
// A local socket that takes every connection and closes it at once, as a
// server that is not ready would, and counts them: how often a client has
// tried to connect.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/platform/speechd/LocalListener.h"

namespace testprocess {

class RefusingServer {
public:
    explicit RefusingServer(std::string path)
        : listener_(std::move(path), [this](int fd) {
              ++attempts_;
              close(fd);
          })
    {
    }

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
    std::atomic<int> attempts_{0};
    LocalListener listener_;
};

}  // namespace testprocess
