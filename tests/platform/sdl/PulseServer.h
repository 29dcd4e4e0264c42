#pragma once
// A PulseAudio of a test's own (or a benchmark's), in a folder of its own,
// whose one sink writes what it plays into a FIFO (module-pipe-sink, paced by
// the clock), read as it comes. It can be killed and started again; the FIFO
// outlives it, and the server started again writes into it again.
//
// The sink's own output is the witness, not a null sink's monitor: the null
// sink rewinds (for every new stream, and when a stream that ran dry goes
// on), and its monitor then drops what the rewind replaces, samples that were
// played: the start of nearly every word, or a piece of one, exactly the
// rewound length in the server's log. A pipe sink never rewinds, so what it
// writes is what a listener hears, sample for sample.
//
// Its command socket tells how many memory blocks of each kind the server
// has made (blocksMade): "IMPORTED" ones a client handed over in shared
// memory.

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testkit/ChildProcess.h"
#include "tests/platform/sdl/TestAudio.h"

namespace audiotest {

inline double monotonic()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline bool installed(const char* tool)
{
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A socket connected to the one at `path`, or -1.
inline int connectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    close(fd);
    return -1;
}

// True when a server listens on the socket (after a crash the file stays).
inline bool listening(const std::string& path)
{
    const int fd = connectTo(path);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

// Reads the sink's FIFO on a thread of its own: the left channel, and when
// each frame arrived.
class SinkRecorder {
public:
    explicit SinkRecorder(const std::string& fifo)
    {
        fd_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        fcntl(fd_, F_SETPIPE_SZ, 1 << 20);  // seconds of room, for a busy machine
        thread_ = std::thread([this] { run(); });
    }
    ~SinkRecorder()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;
    bool ok() const { return fd_ >= 0; }

    std::vector<int16_t> left() const
    {
        std::lock_guard lock(mutex_);
        return left_;
    }
    size_t frames() const
    {
        std::lock_guard lock(mutex_);
        return left_.size();
    }
    // Frames that were not silence.
    size_t soundingFrames() const
    {
        std::lock_guard lock(mutex_);
        return sounding_;
    }
    // When the first frame that sounds, at or after frame `from`, arrived;
    // NaN when none has.
    double firstSoundFrom(size_t from) const
    {
        std::lock_guard lock(mutex_);
        for (size_t k = from; k < left_.size(); ++k) {
            if (left_[k] == 0) continue;
            for (const auto& [frames, time] : arrivals_)
                if (frames > k) return time;
        }
        return NAN;
    }

private:
    void run()
    {
        std::vector<char> buffer(1 << 16);
        std::string carry;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0) {
                // No server (the FIFO has no writer): look again shortly.
                if (p.revents & POLLHUP) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const ssize_t n = read(fd_, buffer.data(), buffer.size());
            if (n <= 0) continue;
            const double t = monotonic();
            carry.append(buffer.data(), size_t(n));
            const size_t whole = carry.size() / 4 * 4;
            std::lock_guard lock(mutex_);
            for (size_t i = 0; i < whole; i += 4) {
                const auto v = int16_t(uint8_t(carry[i]) | (uint16_t(uint8_t(carry[i + 1])) << 8));
                left_.push_back(v);
                if (v != 0) ++sounding_;
            }
            carry.erase(0, whole);
            arrivals_.emplace_back(left_.size(), t);
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<int16_t> left_;
    size_t sounding_ = 0;
    std::vector<std::pair<size_t, double>> arrivals_;  // frames so far, and when they had come
    std::thread thread_;
};

// The server, with the environment that sends SDL's sound to it for as long
// as this object lives.
class PulseServer {
public:
    PulseServer()
    {
        mkdir(dir_.file("run").c_str(), 0700);
        mkdir(dir_.file("home").c_str(), 0700);
        writeFile(dir_.file("server.pa"), "load-module module-pipe-sink sink_name=witness file=" + fifo_ +
                                              " format=s16le rate=44100 channels=2 use_system_clock_for_timing=yes\n"
                                              "load-module module-native-protocol-unix socket=" +
                                              socket_ +
                                              " auth-anonymous=1\nload-module module-cli-protocol-unix socket=" + cli_ +
                                              "\nset-default-sink witness\n");
    }
    ~PulseServer()
    {
        recorder_.reset();
        stop();
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    static bool installed() { return audiotest::installed("pulseaudio"); }

    // Starts the server (the first time also the recorder); true once it
    // listens on both its sockets (the command socket's module loads after
    // the clients', so the one is no sign of the other).
    bool start()
    {
        pid_ = testprocess::spawnChild({"pulseaudio", "-n", "-F", dir_.file("server.pa"), "--daemonize=no",
                                        "--exit-idle-time=-1", "--use-pid-file=no"});
        bool up = false;
        for (int i = 0; i < 400 && !(up = listening(socket_) && listening(cli_)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (up && !recorder_) recorder_ = std::make_unique<SinkRecorder>(fifo_);
        return up && recorder_->ok();
    }
    // As a crash: at once, without a word to its clients.
    void kill() { stop(SIGKILL); }
    void stop(int signal = SIGTERM)
    {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    SinkRecorder& recorder() { return *recorder_; }

    // How many memory blocks of this type ("IMPORTED", "POOL_EXTERNAL",
    // ...) the server has made since it started; -1 when it cannot tell.
    long blocksMade(const std::string& type) const
    {
        const std::string text = command("stat\n", "of type IMPORTED:");
        const std::string key = "of type " + type + ": ";
        const size_t at = text.find(key);
        if (at == std::string::npos) return -1;
        const size_t slash = text.find('/', at);
        return slash == std::string::npos ? -1 : std::atol(text.c_str() + slash + 1);
    }
    std::string file(const std::string& name) const { return dir_.file(name); }
    const std::string& socketPath() const { return socket_; }

private:
    // What the command socket answers, read until a line holding `last`
    // (or two seconds).
    std::string command(const std::string& text, const std::string& last) const
    {
        const int fd = connectTo(cli_);
        if (fd < 0) return "";
        std::string answer;
        if (write(fd, text.data(), text.size()) == ssize_t(text.size())) {
            const double until = monotonic() + 2.0;
            for (;;) {
                const size_t at = answer.find(last);
                if (at != std::string::npos && answer.find('\n', at) != std::string::npos) break;
                pollfd p{fd, POLLIN, 0};
                const int ready = monotonic() < until ? poll(&p, 1, 100) : -1;
                if (ready < 0) break;
                if (ready == 0) continue;
                char buffer[4096];
                const ssize_t n = read(fd, buffer, sizeof buffer);
                if (n <= 0) break;
                answer.append(buffer, size_t(n));
            }
        }
        close(fd);
        return answer;
    }

    testkit::ScratchFolder dir_{"real_audio_"};
    std::string socket_ = dir_.file("pulse.socket");
    std::string cli_ = dir_.file("pulse.cli");
    std::string fifo_ = dir_.file("sink.fifo");
    ScopedEnv home_{"HOME", dir_.file("home")};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.file("run")};
    ScopedEnv address_{"PULSE_SERVER", "unix:" + socket_};
    ScopedEnv driver_{"SDL_AUDIODRIVER", "pulseaudio"};
    pid_t pid_ = -1;
    std::unique_ptr<SinkRecorder> recorder_;
};

// A sawtooth from -8000 to 8000 in steps of 160, as speech at 22,050 Hz.
inline std::vector<int16_t> sawtooth(size_t samples)
{
    std::vector<int16_t> s(samples);
    for (size_t i = 0; i < samples; ++i) s[i] = int16_t(-8000 + 160 * int(i % 101));
    return s;
}

}  // namespace audiotest
