// bench_pulse_latency: from a key to the first sound it brings, and from a
// program's start to its first sound, through a real sound server.
//
//   bench_pulse_latency MONITOR WINDOW-CLASS RUNS PROGRAM
//
// Records the server's MONITOR source (parec) with the arrival time of every
// chunk, starts PROGRAM (the menu, run in the current directory, which holds
// a few program files to move through), finds its window by WINDOW-CLASS and
// presses Down with xdotool, RUNS times in each state of the audio output:
//   after a silence      1.5 s after the last sound: the device has closed
//   with the output open 0.4 s after the last sound: the answer before has
//                        just ended (its pause too), the device is open
// and measures from just before xdotool starts to the first sample of the
// answer at the server. Then starts PROGRAM RUNS times and measures to its
// first sound (the title music). Prints min, median and worst of each; the
// key figures against the budgets (median under 15 ms, worst under 25 ms).
// Exit status 1 when a budget is missed or nothing could be measured.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testkit/ChildProcess.h"

namespace {

constexpr int kRate = 44100;
constexpr int kLoud = 32;  // the server's silence is exact zeros
constexpr double kMedianBudgetMs = 15.0, kWorstBudgetMs = 25.0;

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepSeconds(double s)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// Starts a program, its standard output to a pipe (returned in *out) or to
// /dev/null.
pid_t start(const std::vector<std::string>& args, int* out = nullptr)
{
    int pipeFds[2] = {-1, -1};
    if (out != nullptr && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = testprocess::spawnChild(args, {}, pipeFds[1]);
    if (out != nullptr) {
        close(pipeFds[1]);
        *out = pipeFds[0];
    }
    return pid;
}

void stop(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string output(const std::vector<std::string>& args)
{
    int fd = -1;
    pid_t pid = start(args, &fd);
    std::string text;
    char buf[256];
    for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    if (fd >= 0) close(fd);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return text;
}

// The monitor, recorded as it arrives. A chunk arrives at the earliest when
// its last frame has been played, so the time of frame k is the least
// (arrival - frames so far / rate) seen, plus k / rate.
class Recorder {
public:
    explicit Recorder(const std::string& monitor)
    {
        pid_ = start(
            {"parec", "-d", monitor, "--raw", "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=1"},
            &fd_);
        thread_ = std::thread([this] { run(); });
    }
    ~Recorder()
    {
        stop(pid_);
        thread_.join();
        if (fd_ >= 0) close(fd_);
    }

    // The time of the first loud frame at or after time t; NaN when none
    // came within `wait` seconds.
    double firstSoundAfter(double t, double wait)
    {
        const double until = now() + wait;
        size_t from = 0;
        while (now() < until) {
            {
                std::lock_guard lock(mutex_);
                if (anchor_ < 1e300) {
                    from = std::max(from, size_t(std::max(0.0, (t - anchor_) * kRate)));
                    for (size_t k = from; k < left_.size(); ++k)
                        if (std::abs(int(left_[k])) > kLoud) return anchor_ + double(k) / kRate;
                    from = std::max(from, left_.size());
                }
            }
            sleepSeconds(0.001);
        }
        return NAN;
    }
    // Waits until `quiet` seconds have passed without a sound; false after
    // `wait` seconds.
    bool waitQuiet(double quiet, double wait)
    {
        const double until = now() + wait;
        while (now() < until) {
            {
                std::lock_guard lock(mutex_);
                if (anchor_ < 1e300) {
                    size_t last = 0;
                    for (size_t k = left_.size(); k > scanned_; --k)
                        if (std::abs(int(left_[k - 1])) > kLoud) {
                            last = k;
                            break;
                        }
                    if (last > 0) lastLoud_ = anchor_ + double(last) / kRate;
                    scanned_ = left_.size();
                    if (anchor_ + double(left_.size()) / kRate - lastLoud_ >= quiet) return true;
                }
            }
            sleepSeconds(0.002);
        }
        return false;
    }
    bool running() const { return frames_.load() > 0; }

private:
    void run()
    {
        std::vector<char> buf(4096);
        std::vector<char> carry;
        for (ssize_t n; fd_ >= 0 && (n = read(fd_, buf.data(), buf.size())) > 0;) {
            const double t = now();
            carry.insert(carry.end(), buf.begin(), buf.begin() + n);
            const size_t frames = carry.size() / 4;
            std::lock_guard lock(mutex_);
            for (size_t f = 0; f < frames; ++f)
                left_.push_back(int16_t(uint8_t(carry[4 * f]) | (uint16_t(uint8_t(carry[4 * f + 1])) << 8)));
            carry.erase(carry.begin(), carry.begin() + long(frames * 4));
            anchor_ = std::min(anchor_, t - double(left_.size()) / kRate);
            frames_ = left_.size();
        }
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<int16_t> left_;
    double anchor_ = 1e308;
    double lastLoud_ = 0.0;
    size_t scanned_ = 0;
    std::atomic<size_t> frames_{0};
};

struct Figures {
    bool ok;
    std::string text;
};

Figures summary(std::vector<double> ms, bool budget)
{
    char line[200];
    if (ms.empty()) return {false, "no measurement FAILED"};
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2], worst = ms.back();
    const bool ok = !budget || (median < kMedianBudgetMs && worst < kWorstBudgetMs);
    std::snprintf(
        line, sizeof line, "min %.1f ms, median %.1f ms, worst %.1f ms over %zu%s", ms.front(), median, worst,
        ms.size(),
        budget ? (ok ? " (budget median 15 ms, worst 25 ms) ok" : " (budget median 15 ms, worst 25 ms) OVER BUDGET")
               : "");
    return {ok, line};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_pulse_latency MONITOR WINDOW-CLASS RUNS PROGRAM\n");
        return 2;
    }
    const std::string monitor = argv[1], windowClass = argv[2], program = argv[4];
    const int runs = std::max(1, std::atoi(argv[3]));
    Recorder recorder(monitor);
    for (int i = 0; i < 200 && !recorder.running(); ++i) sleepSeconds(0.01);
    if (!recorder.running()) {
        std::printf("the monitor could not be recorded FAILED\n");
        return 1;
    }

    // Keys: the menu is started once and moved through with Down.
    pid_t menu = start({program});
    bool ok = true;
    std::vector<double> afterSilence, whileOpen;
    std::string window;
    if (std::isnan(recorder.firstSoundAfter(now() - 1.0, 10.0)) || !recorder.waitQuiet(1.5, 40.0)) {
        std::printf("the menu made no sound, or never went quiet FAILED\n");
        ok = false;
    } else {
        window = output({"timeout", "10", "xdotool", "search", "--sync", "--class", windowClass});
        window = window.substr(0, window.find('\n'));
        output({"timeout", "10", "xdotool", "windowfocus", "--sync", window});
        for (int i = 0; i < runs; ++i) {
            for (double quiet : {1.5, 0.4}) {
                if (!recorder.waitQuiet(quiet, 10.0)) continue;
                const double t0 = now();
                pid_t key = start({"xdotool", "key", "Down"});
                const double heard = recorder.firstSoundAfter(t0, 2.0);
                if (key > 0) waitpid(key, nullptr, 0);
                // A key that brought no sound within 2 s counts as 2 s.
                (quiet > 1.0 ? afterSilence : whileOpen).push_back(std::isnan(heard) ? 2000.0 : (heard - t0) * 1000.0);
            }
        }
    }
    stop(menu);

    // Start-up, for orientation.
    std::vector<double> startup;
    for (int i = 0; i < runs; ++i) {
        recorder.waitQuiet(0.3, 5.0);
        const double t0 = now();
        pid_t p = start({program});
        const double heard = recorder.firstSoundAfter(t0, 5.0);
        if (!std::isnan(heard)) startup.push_back((heard - t0) * 1000.0);
        stop(p);
    }

    const Figures silence = summary(afterSilence, true), open = summary(whileOpen, true),
                  started = summary(startup, false);
    std::printf("key to first sound after a silence (device closed): %s\n", silence.text.c_str());
    std::printf("key to first sound with the output open: %s\n", open.text.c_str());
    std::printf("start-up to first sound through the server (for orientation): %s\n", started.text.c_str());
    ok = ok && silence.ok && open.ok && !startup.empty();
    return ok ? 0 : 1;
}
