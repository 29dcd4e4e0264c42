#pragma once
// A program as a child process on two pipes: lines sent to its standard
// input, its standard output read line by line as it is written (the sim
// programs with --interactive). Its standard error is the test's.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "testkit/ChildProcess.h"

namespace testkit {

class PipedChild {
public:
    explicit PipedChild(const std::vector<std::string>& args)
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            throw std::runtime_error("no pipe");
        }
        pid_ = testprocess::spawnChild(args, {}, out[1], STDERR_FILENO, in[0]);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~PipedChild()
    {
        closeInput();
        close(out_);
        testprocess::endChild(pid_, SIGKILL);
    }
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    void send(const std::string& lines)
    {
        const char* p = lines.data();
        size_t left = lines.size();
        while (in_ >= 0 && left > 0) {
            const ssize_t n = write(in_, p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    void closeInput()
    {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    // The next line, without its end; false when the output ends, or
    // timeoutMs pass with nothing new, first.
    bool readLine(std::string& line, int timeoutMs = 30000)
    {
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }
    // The exit code (-1 for a signal); waits for the end.
    int wait()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Ends it at once, as a crash would.
    void kill() { testprocess::endChild(pid_, SIGKILL); }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace testkit
