#include "testkit/BrokerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "testkit/ChildProcess.h"

namespace testkit {

namespace {

bool onPath(const std::string& tool)
{
    const char* path = getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binds (a port nobody holds) or connects (a port someone listens on) a
// loopback socket there, and closes it.
bool loopbackSocket(int port, bool connectIt)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const sockaddr_in address = loopback(port);
    const auto* name = reinterpret_cast<const sockaddr*>(&address);
    const bool done = (connectIt ? connect(fd, name, sizeof address) : bind(fd, name, sizeof address)) == 0;
    close(fd);
    return done;
}

bool canBind(int port)
{
    return loopbackSocket(port, false);
}
bool listening(int port)
{
    return loopbackSocket(port, true);
}

// A free port below the range the system takes its clients' ports from: a
// client that tries a port of that range while nothing listens there can
// connect to itself, and the broker, started again, would find its port
// taken.
int freePort(int other)
{
    int low = 32768;
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    range >> low;
    if (low <= 12000) throw std::runtime_error("no port range for a test broker");
    static std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> ports(10000, low - 1);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = ports(pick);
        if (port != other && canBind(port)) return port;
    }
    throw std::runtime_error("no free port for a test broker");
}

void writeFile(const std::string& path, const std::string& text, mode_t mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    fchmod(fd, mode);
    const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!whole) throw std::runtime_error("cannot write " + path);
}

int runToEnd(const std::vector<std::string>& args)
{
    pid_t pid = testprocess::spawnChild(args);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool BrokerProcess::available()
{
    return onPath("mosquitto") && onPath("mosquitto_passwd");
}

BrokerProcess::BrokerProcess(const std::string& folder, const std::vector<User>& users) : folder_(folder)
{
    const std::string passwords = folder_ + "/passwd";
    // Made first, owner only, so that no moment shows the hashes to others.
    writeFile(passwords, "", 0600);
    for (const User& user : users)
        if (runToEnd({"mosquitto_passwd", "-b", passwords, user.name, user.password}) != 0)
            throw std::runtime_error("mosquitto_passwd failed for " + user.name);
    // Patterns, not topics: the topics before any user line of the file are
    // those of anonymous clients only.
    writeFile(folder_ + "/acl", "pattern write vorra/1/%u/#\npattern read vorra/1/#\n", 0600);
    // Another test may take a port between its choice and the broker's
    // start: then other ports are chosen.
    for (int attempt = 0;; ++attempt) {
        port_ = freePort(0);
        webSocketPort_ = freePort(port_);
        writeConfig();
        try {
            launch();
            return;
        } catch (const std::exception&) {
            if (attempt == 4) throw;
        }
    }
}

BrokerProcess::~BrokerProcess()
{
    testprocess::endChild(pid_, SIGKILL);
}

void BrokerProcess::writeConfig() const
{
    std::ostringstream config;
    // Started as root, mosquitto becomes the user of this line, or else
    // "mosquitto", who could not read the test's folder.
    const passwd* me = getpwuid(geteuid());
    if (me != nullptr) config << "user " << me->pw_name << "\n";
    config << "per_listener_settings false\n"
           << "allow_anonymous false\n"
           << "password_file " << folder_ << "/passwd\n"
           << "acl_file " << folder_ << "/acl\n"
           << "persistence true\n"
           << "persistence_location " << folder_ << "/\n"
           << "autosave_on_changes true\n"
           << "autosave_interval 1\n"
           << "set_tcp_nodelay true\n"
           << "max_queued_messages 1000\n"
           << "log_dest stderr\n"
           << "listener " << port_ << " 127.0.0.1\n"
           << "listener " << webSocketPort_ << " 127.0.0.1\n"
           << "protocol websockets\n";
    writeFile(folder_ + "/mosquitto.conf", config.str(), 0600);
}

void BrokerProcess::launch()
{
    const int logFd = open((folder_ + "/mosquitto.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    pid_ = testprocess::spawnChild({"mosquitto", "-c", folder_ + "/mosquitto.conf"}, {}, logFd, logFd);
    if (logFd >= 0) close(logFd);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("mosquitto ended at its start:\n" + log());
        }
        if (listening(port_) && listening(webSocketPort_)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    testprocess::endChild(pid_, SIGKILL);
    throw std::runtime_error("mosquitto did not listen within 10 s:\n" + log());
}

std::string BrokerProcess::log() const
{
    std::ifstream in(folder_ + "/mosquitto.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BrokerProcess::stop()
{
    testprocess::endChild(pid_, SIGTERM);
}

void BrokerProcess::kill()
{
    testprocess::endChild(pid_, SIGKILL);
}

bool BrokerProcess::waitSaved(const std::string& bytes) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(folder_ + "/mosquitto.db", std::ios::binary);
        std::ostringstream saved;
        saved << in.rdbuf();
        if (saved.str().find(bytes) != std::string::npos) return true;
        // A connection turns its loop, where it saves what changed.
        listening(port_);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void BrokerProcess::start()
{
    if (pid_ > 0) return;
    launch();
}

}  // namespace testkit
