// Why the sound stays out of shared memory: PulseAudio 16 (Debian 12's) can
// abort with "Assertion 'pa_hashmap_remove(import->blocks, ...)' failed"
// (memblock.c, memblock_free) when a client's connection closes while the
// server still holds blocks that the client handed over in shared memory:
// its main thread then copies those blocks out of the closed connection's
// memory while a sink's thread may be freeing the same block, and a busy
// machine opens that window. SDL makes one connection for each device it
// opens, and the audio output closes one whenever it closes its device or
// moves speech to a fresh stream, the old stream's last blocks often still
// in the server. Sent over the socket, the sound is copied into the server's
// own blocks as it arrives, so none of them belongs to a connection that
// goes away; it costs a copy of 176 kB a second while sound plays.

#include "platform/sdl/PulseClientConfig.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/posix/PosixSystem.h"
#include "platform/posix/ProcessEnvironment.h"

namespace platform::sdl {

namespace {

constexpr const char* kConfigVariable = "PULSE_CLIENTCONFIG";
constexpr const char* kGlobalConfig = "/etc/pulse/client.conf";

// Whether libpulse would take this file: it can be opened, or (false with
// *missing) it is not there, which sends libpulse on to the next place.
bool opens(const std::string& path, bool* missing = nullptr)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    if (missing != nullptr) *missing = errno == ENOENT;
    return false;
}

// The file libpulse finds, or "" when it reads none.
std::string mainConfigFile()
{
    std::error_code error;
    if (const char* named = std::getenv(kConfigVariable))
        return opens(named) ? std::filesystem::absolute(named, error).string() : "";
    bool missing = true;
    if (const char* folder = std::getenv("PULSE_CONFIG_PATH")) {
        const std::string path = std::filesystem::absolute(std::string(folder) + "/client.conf", error).string();
        if (opens(path, &missing)) return path;
    } else {
        const std::string home = posix::homeFolder();
        if (home.empty()) return "";
        if (opens(home + "/.pulse/client.conf")) return home + "/.pulse/client.conf";
        if (opens(home + "/.config/pulse/client.conf", &missing)) return home + "/.config/pulse/client.conf";
    }
    if (!missing) return "";
    return opens(kGlobalConfig) ? kGlobalConfig : "";
}

}  // namespace

std::vector<std::string> pulseClientConfigFiles()
{
    const std::string main = mainConfigFile();
    if (main.empty()) return {};
    std::vector<std::string> files{main}, more;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(main + ".d", error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 5 && name.ends_with(".conf")) more.push_back(entry.path().string());
    }
    std::sort(more.begin(), more.end());
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

std::optional<std::string> configWithoutSharedMemory(const std::vector<std::string>& files)
{
    // First as well as last: an include that fails ends the reading there.
    std::string text = "enable-shm = no\n";
    for (const std::string& file : files) {
        // The parser cuts a line at "#" or ";" and trims its ends.
        if (file.empty() || file.find_first_of("#;\n\r") != std::string::npos || file.front() != '/' ||
            std::isspace(static_cast<unsigned char>(file.back())))
            return std::nullopt;
        text += ".include " + file + "\n";
    }
    return text + "enable-shm = no\n";
}

void keepSoundOutOfSharedMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::optional<std::string> text = configWithoutSharedMemory(pulseClientConfigFiles());
        if (!text) return;
        // A file in memory for as long as the process lives: nothing to
        // clean up, and nobody else can read it.
        const int fd = memfd_create("pulse-client.conf", MFD_CLOEXEC);
        if (fd < 0) return;
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        if (write(fd, text->data(), text->size()) != static_cast<ssize_t>(text->size()) || !opens(path)) {
            close(fd);
            return;
        }
        posix::setForThisProcess(kConfigVariable, path);
    });
}

}  // namespace platform::sdl
