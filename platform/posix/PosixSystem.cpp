#include "platform/posix/PosixSystem.h"

#include <fcntl.h>
#include <glob.h>
#include <linux/cdrom.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/posix/Files.h"
#include "platform/posix/ProcessEnvironment.h"
#include "platform/posix/StandardError.h"

namespace platform::posix {

namespace {

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Stops at one character, so "/" stays "/" while "/home/u//" becomes "/home/u".
std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// One line of user-dirs.dirs, read the way xdg-user-dirs itself reads it:
//   XDG_DOCUMENTS_DIR="$HOME/Documents"   or   XDG_DOCUMENTS_DIR="/abs/path"
// with blanks allowed around "=" and "\" escaping the next character.
std::optional<std::string> documentsEntry(const std::string& line, const std::string& home)
{
    static const std::string kName = "XDG_DOCUMENTS_DIR";
    size_t p = line.find_first_not_of(" \t");
    // This matches a prefix only; a longer name that begins the same way is turned down by the "="
    // test below.
    if (p == std::string::npos || line.compare(p, kName.size(), kName) != 0) return std::nullopt;
    p = line.find_first_not_of(" \t", p + kName.size());
    if (p == std::string::npos || line[p] != '=') return std::nullopt;
    p = line.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || line[p] != '"') return std::nullopt;
    ++p;
    std::string value;
    if (line.compare(p, 5, "$HOME") == 0) {
        if (home.empty()) return std::nullopt;
        value = home;
        p += 5;
    } else if (p >= line.size() || line[p] != '/') {
        return std::nullopt;
    }
    // Ends at the first unescaped quote or at the end of the line. A backslash is dropped and the
    // character after it kept, so a\"b gives a"b.
    for (; p < line.size() && line[p] != '"'; ++p) {
        if (line[p] == '\\' && p + 1 < line.size()) ++p;
        value += line[p];
    }
    return value;
}

}  // namespace

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return "";
}

std::string xdgDocumentsFolder(const std::string& home, const std::string& configHome)
{
    std::string config = configHome;
    if (config.empty() || config[0] != '/') config = home.empty() ? "" : home + "/.config";
    if (!config.empty()) {
        // Read as any of the player's files is: only a regular file, and only
        // its head, so that a FIFO or a link to an endless device neither
        // hangs the start nor fills the memory. Real ones are a few hundred
        // bytes.
        constexpr std::size_t kMostRead = 64 * 1024;
        std::istringstream file(PosixFiles().readHead(config + "/user-dirs.dirs", kMostRead).value_or(""));
        std::string line, chosen;
        bool found = false;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (auto entry = documentsEntry(line, home)) {
                chosen = *entry;  // the last entry counts
                found = true;
            }
        }
        // "$HOME/" is how xdg-user-dirs marks a folder it has disabled.
        if (found) {
            chosen = withoutTrailingSlashes(chosen);
            if (chosen != withoutTrailingSlashes(home) && isDirectory(chosen)) return chosen;
        }
    }
    if (!home.empty() && isDirectory(home + "/Documents")) return withoutTrailingSlashes(home) + "/Documents";
    return "";
}

std::string PosixSystem::documentsFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    return xdgDocumentsFolder(homeFolder(), configHome != nullptr ? configHome : "");
}

std::string PosixSystem::programFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return files::currentDirectory();
        // readlink cuts a long path silently and adds no terminator. A result that fills the
        // buffer may be cut, so it is read again with twice the room: 4096, then 8192.
        if (static_cast<size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(n));
            size_t slash = path.rfind('/');
            if (slash == std::string::npos) return files::currentDirectory();
            return slash == 0 ? "/" : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool PosixSystem::launch(const std::string& fileName)
{
    // A program on its way out from a logout or a closed terminal starts
    // nothing that would outlive it in a session of its own.
    if (terminated_ && terminated_()) throw Terminated{};
    if (!files::isPlainFileName(fileName)) {
        std::cerr << "not starting \"" << fileName << "\": not a file of the current directory" << std::endl;
        return false;
    }
    std::string path = "./" + fileName;
    std::vector<char> name(fileName.begin(), fileName.end());
    name.push_back('\0');
    char* argv[] = {name.data(), nullptr};

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attr, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attr, &signals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The standard error this program was given, not its forwarding pipe,
    // whose reader ends with this program.
    const int errors = realStandardError();
    if (errors < 0)
        posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
    else if (errors != STDERR_FILENO)
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::vector<std::string> environment = environmentForPrograms();
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    int error = posix_spawn(&pid, path.c_str(), &actions, &attr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0) {
        std::cerr << "cannot start " << path << ": " << std::strerror(error) << std::endl;
        return false;
    }
    // Reaping only this child (never waitpid(-1)) leaves everybody else's
    // children and the process's signal handling alone.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void PosixSystem::eject()
{
    glob_t drives{};
    if (glob("/dev/sr*", 0, nullptr, &drives) == 0) {
        for (size_t i = 0; i < drives.gl_pathc; ++i) {
            int fd = open(drives.gl_pathv[i], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            ioctl(fd, CDROMEJECT, 0);
            close(fd);
        }
    }
    globfree(&drives);
}

}  // namespace platform::posix
