#pragma once
// A speech-dispatcher of the test's own, in single-application mode, with
// its espeak-ng module playing into a PulseAudio of the test's own whose
// only sink is a null sink: no sound card is needed. The sink plays in real
// time, as a sound card would (so a purge is heard as it would be), and its
// monitor, recorded in 10 ms blocks, shows when sound arrives and when it
// stops. Used by the tests and the benchmark.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testkit/ScratchFolder.h"
#include "testkit/ChildProcess.h"

namespace speechdtest {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kServer = "/usr/bin/speech-dispatcher";
constexpr const char* kModule = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng";
constexpr const char* kPulse = "/usr/bin/pulseaudio";
constexpr const char* kRecorder = "/usr/bin/parec";
constexpr int kRate = 22050;
constexpr size_t kBlock = kRate / 100;  // 10 ms
constexpr double kAudible = 100.0;      // RMS of a block that is not silence

// What the server tests need and this machine lacks, or "".
inline std::string missingTools()
{
    for (const char* path : {kServer, kModule, kPulse, kRecorder})
        if (access(path, X_OK) != 0) return path;
    return "";
}

class SpeechdServer {
public:
    // socket: where the server listens (a file left there is removed
    // first); by default in a folder of its own.
    explicit SpeechdServer(const std::string& socket = "")
    {
        for (const char* sub : {"/conf/modules", "/home", "/run", "/log"})
            std::filesystem::create_directories(dir_ + sub);
        const std::string pulse = dir_ + "/pulse.sock";
        socket_ = socket.empty() ? dir_ + "/speechd.sock" : socket;
        std::error_code gone;
        std::filesystem::remove(socket_, gone);
        write(dir_ + "/conf/speechd.conf", "LogLevel 2\nLogDir \"" + dir_ +
                                               "/log\"\nAudioOutputMethod \"pulse\"\n"
                                               "AudioPulseServer \"default\"\nAudioPulseDevice \"speech\"\n"
                                               "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                                               "DefaultModule \"espeak-ng\"\nDefaultLanguage \"en\"\n");
        write(dir_ + "/conf/modules/espeak-ng.conf", "");
        const std::vector<std::string> env = {"HOME=" + dir_ + "/home", "XDG_RUNTIME_DIR=" + dir_ + "/run",
                                              "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "PULSE_SERVER=unix:" + pulse};

        pulse_ = testprocess::spawnChild({kPulse, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                          "--log-target=file:" + dir_ + "/log/pulse.log", "-L",
                                          "module-native-protocol-unix socket=" + pulse + " auth-anonymous=1", "-L",
                                          "module-null-sink sink_name=speech rate=22050 channels=1"},
                                         env, -1);
        waitFor(pulse, "PulseAudio");
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        recorder_ = testprocess::spawnChild({kRecorder, "-d", "speech.monitor", "--raw", "--format=s16le",
                                             "--rate=22050", "--channels=1", "--latency-msec=5"},
                                            env, out[1]);
        close(out[1]);
        audio_ = out[0];
        reader_ = std::thread([this] { record(); });
        server_ = testprocess::spawnChild({kServer, "-s", "-t", "0", "-C", dir_ + "/conf", "-S", socket_, "-P",
                                           dir_ + "/speechd.pid", "-L", dir_ + "/log"},
                                          env, -1);
        waitFor(socket_, "speech-dispatcher");
        setenv("SPEECHD_ADDRESS", address().c_str(), 1);
    }

    ~SpeechdServer()
    {
        testprocess::endChild(server_, SIGTERM);
        testprocess::endChild(recorder_, SIGTERM);
        testprocess::endChild(pulse_, SIGTERM);
        reader_.join();
        close(audio_);
        unsetenv("SPEECHD_ADDRESS");
        std::error_code ec;
        std::filesystem::remove(socket_, ec);
    }

    std::string address() const { return "unix_socket:" + socket_; }
    const std::string& socket() const { return socket_; }

    // Ends the server and its module at once, as a crash would.
    void kill() { testprocess::endChild(server_, SIGKILL); }

    // The blocks recorded so far, in order; each is 10 ms of sound.
    struct Block {
        SteadyClock::time_point time;  // when it was recorded
        double rms;
    };
    size_t blocks() const
    {
        std::lock_guard lock(mutex_);
        return blocks_.size();
    }
    // Seconds of sound (blocks that are not silence) from block `from` on.
    double audibleSeconds(size_t from) const
    {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (size_t i = from; i < blocks_.size(); ++i) n += blocks_[i].rms > kAudible;
        return double(n) / 100.0;
    }
    // The first block that is not silence and was recorded after t.
    std::optional<SteadyClock::time_point> firstSoundAfter(SteadyClock::time_point t) const
    {
        std::lock_guard lock(mutex_);
        for (const auto& b : blocks_)
            if (b.time > t && b.rms > kAudible) return b.time;
        return std::nullopt;
    }
    std::optional<SteadyClock::time_point> lastSound() const
    {
        std::lock_guard lock(mutex_);
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
            if (it->rms > kAudible) return it->time;
        return std::nullopt;
    }
    bool waitSound(SteadyClock::time_point after, double seconds) const
    {
        auto end = SteadyClock::now() + std::chrono::duration<double>(seconds);
        while (SteadyClock::now() < end) {
            if (firstSoundAfter(after)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Waits until `quiet` seconds have passed with no sound.
    void waitSilence(double quiet = 0.3, double limit = 30.0) const
    {
        auto end = SteadyClock::now() + std::chrono::duration<double>(limit);
        while (SteadyClock::now() < end) {
            auto last = lastSound();
            if (!last || SteadyClock::now() - *last > std::chrono::duration<double>(quiet)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The samples from block `from` on.
    std::vector<int16_t> samples(size_t from) const
    {
        std::lock_guard lock(mutex_);
        if (from * kBlock >= samples_.size()) return {};
        return std::vector<int16_t>(samples_.begin() + long(from * kBlock), samples_.end());
    }

private:
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    static void waitFor(const std::string& path, const char* what)
    {
        for (int i = 0; i < 400 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        if (!std::filesystem::exists(path)) throw std::runtime_error(std::string(what) + " did not start");
    }

    void record()
    {
        std::vector<int16_t> block(kBlock);
        size_t have = 0;
        for (;;) {
            ssize_t n = ::read(audio_, reinterpret_cast<char*>(block.data()) + have, kBlock * 2 - have);
            if (n <= 0) return;
            have += size_t(n);
            if (have < kBlock * 2) continue;
            have = 0;
            double sum = 0;
            for (int16_t s : block) sum += double(s) * s;
            std::lock_guard lock(mutex_);
            blocks_.push_back({SteadyClock::now(), std::sqrt(sum / double(kBlock))});
            samples_.insert(samples_.end(), block.begin(), block.end());
        }
    }

    // Before the other members, so that it goes after them, once the processes that write in it have ended.
    testkit::ScratchFolder scratch_{"speechd_"};
    const std::string dir_ = scratch_.str();
    std::string socket_;
    pid_t pulse_ = -1, recorder_ = -1, server_ = -1;
    int audio_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<Block> blocks_;
    std::vector<int16_t> samples_;
};

}  // namespace speechdtest
