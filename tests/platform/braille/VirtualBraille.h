#pragma once
// A BRLTTY of the test's own whose braille display is virtual: BRLTTY's "vr"
// driver connects to a socket of this object, which plays a 40-cell display,
// reads back the text BRLTTY shows ("Visual" lines) and can press the
// display's keys. BrlAPI listens on a local socket number of its own, with
// no authorisation; BRLAPI_HOST and BRLAPI_AUTH point the program there.

#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

namespace brailletest {

constexpr const char* kBrltty = "/usr/bin/brltty";
constexpr const char* kBrltty2 = "/bin/brltty";
constexpr int kCells = 40;

inline std::string brlttyPath()
{
    for (const char* p : {kBrltty, kBrltty2})
        if (access(p, X_OK) == 0) return p;
    return "";
}

// The local socket of BrlAPI number n (BRLAPI_HOST ":n").
inline std::string apiSocket(int n)
{
    return "/var/lib/BrlAPI/" + std::to_string(n);
}

// A BrlAPI local socket number nothing listens on, held for as long as this
// lives: a test running beside this one (another run of the suite) takes
// another, where BRLTTY would let only one of the two listen on it. The hold
// is a lock, so a test that dies leaves nothing held; its file has the same
// name in every run (it is shared between runs, not a scratch folder).
class ApiClaim {
public:
    ApiClaim()
    {
        const auto taken = [](int n) { return std::filesystem::exists(std::filesystem::symlink_status(apiSocket(n))); };
        for (int n = 40 + int(getpid() % 500);; ++n) {
            if (taken(n)) continue;
            const std::string lock =
                (std::filesystem::temp_directory_path() / ("corvanworks-brlapi-" + std::to_string(n) + ".lock"))
                    .string();
            const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && !taken(n)) {
                fd_ = fd;
                number_ = n;
                return;
            }
            if (fd >= 0) close(fd);
        }
    }
    ~ApiClaim() { close(fd_); }
    ApiClaim(const ApiClaim&) = delete;
    ApiClaim& operator=(const ApiClaim&) = delete;

    int number() const { return number_; }

private:
    int fd_ = -1;
    int number_ = 0;
};

// Whether a local socket takes connections: BRLTTY names its socket before
// it listens on it.
inline bool accepts(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) close(fd);
    return ok;
}

inline bool waitUntil(const std::function<bool()>& done, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class VirtualBraille {
public:
    struct Options {
        int api = 0;             // the BrlAPI socket number (its claim held by the caller); 0: one of its own
        bool holdCells = false;  // the display tells its size only at sendCells()
    };

    VirtualBraille() : VirtualBraille(Options{}) {}
    explicit VirtualBraille(Options options)
    {
        const std::string path = dir_ + "/display.sock";
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 1) != 0)
            throw std::runtime_error("cannot listen on " + path);
        std::ofstream(dir_ + "/brltty.conf") << "";
        if (options.api == 0) claim_.emplace();
        api_ = ":" + std::to_string(options.api != 0 ? options.api : claim_->number());
        start({brlttyPath(), "-n",
               "-q",         "-e",
               "-f",         dir_ + "/brltty.conf",
               "-F",         dir_ + "/prefs",
               "-W",         dir_,
               "-P",         dir_ + "/brltty.pid",
               "-L",         dir_ + "/brltty.log",
               "-b",         "vr",
               "-d",         "client:" + path,
               "-x",         "no",
               "-s",         "no",
               "-A",         "host=" + api_ + ",auth=none"});
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 15000) != 1) throw std::runtime_error("BRLTTY did not connect to the display");
        display_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (!options.holdCells) sendCells();
        // BrlAPI is up once its socket takes connections (the display may
        // come up later: BRLTTY reads its size a while after).
        const std::string socketPath = apiSocket(std::stoi(api_.substr(1)));
        if (!waitUntil([&] { return accepts(socketPath); }, 15.0)) {
            stopBrltty();
            close(display_);
            close(listener_);
            throw std::runtime_error("BrlAPI did not start listening on " + socketPath);
        }
        reader_ = std::thread([this] { read(); });
        setenv("BRLAPI_HOST", api_.c_str(), 1);
        setenv("BRLAPI_AUTH", "none", 1);
    }

    ~VirtualBraille()
    {
        stopBrltty();
        shutdown(display_, SHUT_RDWR);
        reader_.join();
        close(display_);
        close(listener_);
        unsetenv("BRLAPI_HOST");
        unsetenv("BRLAPI_AUTH");
    }

    // What the display shows, its blanks at the end dropped.
    std::string text() const
    {
        std::lock_guard lock(mutex_);
        return visual_;
    }
    bool waitText(const std::string& expected, double seconds = 5.0) const
    {
        return waitUntil([&] { return text() == expected; }, seconds);
    }
    // The display's size, as a display tells it once it is ready.
    void sendCells() { send("Cells " + std::to_string(kCells)); }
    // A key of the display, as a BRLTTY command name ("FWinRt").
    void press(const std::string& command) { send(command); }

    void stopBrltty() { testprocess::endChild(pid_, SIGTERM); }

private:
    void start(const std::vector<std::string>& args)
    {
        const int err = open((dir_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        pid_ = testprocess::spawnChild(args, {}, -1, err);
        close(err);
    }

    void send(const std::string& line)
    {
        std::string data = line + "\n";
        [[maybe_unused]] ssize_t n = ::write(display_, data.data(), data.size());
    }

    // "Visual "<text>"" lines, with \\, \" and \Xhh escapes.
    void read()
    {
        std::string buffer;
        char chunk[4096];
        for (;;) {
            ssize_t n = ::read(display_, chunk, sizeof chunk);
            if (n <= 0) return;
            buffer.append(chunk, size_t(n));
            size_t end;
            while ((end = buffer.find('\n')) != std::string::npos) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.rfind("Visual \"", 0) != 0) continue;
                std::string shown;
                for (size_t i = 8; i < line.size() && line[i] != '"'; ++i) {
                    if (line[i] != '\\' || i + 1 >= line.size()) {
                        shown += line[i];
                    } else if (line[i + 1] == 'X' || line[i + 1] == 'x') {
                        shown += char(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                        i += 3;
                    } else {
                        shown += line[++i];
                    }
                }
                while (!shown.empty() && shown.back() == ' ') shown.pop_back();
                std::lock_guard lock(mutex_);
                visual_ = shown;
            }
        }
    }

    std::optional<ApiClaim> claim_;
    // Before the members that BRLTTY needs, so that it goes after them, once BRLTTY has ended.
    testkit::ScratchFolder scratch_{"braille_"};
    const std::string dir_ = scratch_.str();
    std::string api_;
    int listener_ = -1, display_ = -1;
    pid_t pid_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string visual_;
};

}  // namespace brailletest
