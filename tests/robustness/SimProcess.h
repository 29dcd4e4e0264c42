#pragma once
// vorra-sim as a child process in a GameFolder: its script fed through a
// pipe (read one line at a time with --interactive), its trace read line by
// line as it is written.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/robustness/FolderChecks.h"

namespace robustness {

// One run of vorra-sim --interactive on a script. With holdInput the script
// stays open after its lines: the sim waits at the next key for send().
class SimProcess {
public:
    using Clock = std::chrono::steady_clock;

    SimProcess(const GameFolder& folder, const std::string& script, const std::vector<std::string>& extra = {},
               bool holdInput = false)
    {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) std::abort();
        std::vector<std::string> args = {VORRA_SIM, "--interactive", "--dir", folder.root().string(),
                                         "--documents", folder.documents().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        out_ = out[0];
        in_ = in[1];
        // The whole script at once; the sim reads a line only when it waits.
        send(script);
        if (!holdInput) closeInput();
    }
    ~SimProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        closeInput();
        close(out_);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Reads the trace up to and including the first line that holds `part`;
    // false when the trace ends (or 30 s pass) first.
    bool readUntil(const std::string& part)
    {
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                const std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                trace_ += line + "\n";
                if (line.find(part) != std::string::npos) return true;
                continue;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 30000) <= 0) return false;
            char buf[4096];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }
    // The rest of the trace, and the exit code (-1 for a signal).
    int finish()
    {
        closeInput();
        readUntil("\x01never\x01");
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void killNow()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& trace() const { return trace_; }
    // More script lines.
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

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::string trace_;
};

}  // namespace robustness
