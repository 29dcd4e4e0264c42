#pragma once
// The processes a test or a benchmark starts (speech-dispatcher, PulseAudio,
// BRLTTY, the programs, xdotool): each in a process group of its own, so
// that it ends with whatever it started, and killed when the test dies
// first, so that nothing is left running.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testprocess {

// args[0] without a "/" is looked for on the PATH. env empty: the test's own
// environment. out, err, in: descriptors for standard output, error and
// input, -1 for /dev/null.
inline pid_t spawnChild(const std::vector<std::string>& args, const std::vector<std::string>& env = {}, int out = -1,
                        int err = -1, int in = -1)
{
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char** childEnv = env.empty() ? environ : envp.data();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(in >= 0 ? in : null, 0);
        dup2(out >= 0 ? out : null, 1);
        dup2(err >= 0 ? err : null, 2);
        execvpe(argv[0], argv.data(), childEnv);
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

// Ends the process group started as `pid`: sig first (SIGTERM: two seconds
// to go), then SIGKILL for whatever is left.
inline void endChild(pid_t& pid, int sig)
{
    const pid_t group = pid;
    if (group <= 1) return;
    pid = -1;
    ::kill(-group, sig);
    for (int i = 0; i < 100 && sig != SIGKILL; ++i) {
        if (waitpid(group, nullptr, WNOHANG) == group) {
            ::kill(-group, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-group, SIGKILL);
    waitpid(group, nullptr, 0);
}

}  // namespace testprocess
