// bench_first_sound: from a program's start to its first sound.
//
//   bench_first_sound CAPTURE RUNS BUDGET-MS PROGRAM
//
// Starts PROGRAM (in the current directory) RUNS times, with SDL's disk
// audio driver writing to CAPTURE (the caller sets SDL_AUDIODRIVER and
// SDL_DISKAUDIOFILE), and measures from just before the start to the moment
// CAPTURE first holds a sample other than silence; then ends the program.
// The disk driver writes through a buffer of two periods, so the figure is
// up to 23 ms later than the sound itself. Prints min, median and worst
// against BUDGET-MS (the worst must be under it); exit status 1 when it is
// not, or when a run made no sound within 5 s.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testkit/ChildProcess.h"

namespace {

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool sounded(const char* path)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    char buf[8192];
    bool loud = false;
    for (ssize_t n; !loud && (n = read(fd, buf, sizeof buf)) > 0;)
        loud = std::any_of(buf, buf + n, [](char c) { return c != 0; });
    close(fd);
    return loud;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_first_sound CAPTURE RUNS BUDGET-MS PROGRAM\n");
        return 2;
    }
    const char* capture = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    const double budget = std::atof(argv[3]);
    std::vector<double> ms;
    int silent = 0;
    for (int i = 0; i < runs; ++i) {
        unlink(capture);
        const double t0 = now();
        pid_t pid = testprocess::spawnChild(std::vector<std::string>(argv + 4, argv + argc), {});
        double heard = 0.0;
        while (pid > 0 && now() - t0 < 5.0) {
            if (sounded(capture)) {
                heard = now();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (heard > 0.0)
            ms.push_back((heard - t0) * 1000.0);
        else
            ++silent;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ms.empty()) {
        std::printf("no run made a sound FAILED\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    const bool ok = silent == 0 && ms.back() < budget;
    std::printf("min %.1f ms, median %.1f ms, worst %.1f ms over %zu%s (budget: worst under %.0f ms) %s\n", ms.front(),
                ms[ms.size() / 2], ms.back(), ms.size(),
                silent > 0 ? (", " + std::to_string(silent) + " without a sound").c_str() : "", budget,
                ok ? "ok" : "OVER BUDGET");
    return ok ? 0 : 1;
}
