#include "platform/posix/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/TextCase.h"

namespace platform::files {

namespace {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const std::string& data)
{
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The names of a folder's entries, "." and ".." left out.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A rename reaches the disk with its folder.
void syncFolder(const std::string& folder)
{
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// The temporary files of name's atomic writes: "." + name + "." and the six
// characters mkostemp chooses. The leading dot keeps them from ever being
// taken for one of the programs' files, whatever the case.
std::string temporaryPattern(const std::string& name)
{
    return "." + name + ".XXXXXX";
}

bool isTemporaryOf(const std::string& entry, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes what writes of name killed half-way left in folder. A writer holds
// a lock on its temporary file until the file has its real name, and the
// lock dies with the writer: a temporary file that can be locked is nobody's.
void removeLeftovers(const std::string& folder, const std::string& name)
{
    for (const std::string& entry : entries(folder)) {
        if (!isTemporaryOf(entry, name)) continue;
        const std::string path = joined(folder, entry);
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            unlink(path.c_str());
        }
        close(fd);
    }
}

// A new temporary file for name in folder, locked; -1 when none can be made.
int lockedTemporary(const std::string& folder, const std::string& name, std::string& temp)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        temp = folder + "/" + temporaryPattern(name);
        const int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // Without locks (a file system that has none) nobody removes it.
        if (flock(fd, LOCK_EX) != 0) return fd;
        // Another writer's clean-up may have taken it before the lock did.
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        close(fd);
    }
    return -1;
}

}  // namespace

std::string currentDirectory()
{
    std::vector<char> buf(PATH_MAX);
    if (getcwd(buf.data(), buf.size()) == nullptr) return ".";
    return buf.data();
}

bool changeDirectory(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

bool isRegularOrMissing(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    // A dangling link may be made; a loop of links or a folder that cannot
    // be searched may not.
    return errno == ENOENT;
}

std::string writeTarget(const std::string& path)
{
    std::string target = path;
    // As many hops as the kernel itself follows.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = readlink(target.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return target;
        const std::string link(buf.data(), static_cast<size_t>(n));
        target = link[0] == '/' ? link : joined(folderOf(target), link);
    }
    return target;
}

bool isPlainFileName(const std::string& fileName)
{
    return !fileName.empty() && fileName != "." && fileName != ".." && fileName.find('/') == std::string::npos &&
           fileName.find('\0') == std::string::npos;
}

bool canExecute(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return false;
    const auto head = posix::PosixFiles().readHead(path, 256);
    if (!head) return false;
    if (head->starts_with("\x7f"
                          "ELF"))
        return true;
    if (!head->starts_with("#!")) return false;
    const size_t begin = head->find_first_not_of(" \t", 2);
    if (begin == std::string::npos) return false;
    const size_t end = head->find_first_of(" \t\r\n", begin);
    const std::string interpreter = head->substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    return stat(interpreter.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(interpreter.c_str(), X_OK) == 0;
}

}  // namespace platform::files

namespace platform::posix {

using files::folderOf;
using files::nameOf;
using files::writeAll;

namespace {

class PosixFileLock : public FileLock {
public:
    explicit PosixFileLock(State state, int fd = -1) : state_(state), fd_(fd) {}
    ~PosixFileLock() override
    {
        if (fd_ >= 0) close(fd_);
    }
    PosixFileLock(const PosixFileLock&) = delete;
    PosixFileLock& operator=(const PosixFileLock&) = delete;
    State state() const override { return state_; }

private:
    State state_;
    int fd_;
};

}  // namespace

std::unique_ptr<FileLock> PosixFiles::lockExclusive(const std::string& path)
{
    using State = FileLock::State;
    // Nothing here waits or follows a link: a FIFO opens at once without a
    // writer, and whatever it is, only a regular file or a folder is locked. The lock
    // belongs to this open file, which a started program does not inherit.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    // A lock file that may not be written (or on a mount made read-only
    // since) locks as well, and so does a folder, read only.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == EISDIR))
        fd = open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return std::make_unique<PosixFileLock>(State::Unavailable);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        close(fd);
        return std::make_unique<PosixFileLock>(State::Unavailable);
    }
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return std::make_unique<PosixFileLock>(State::Held, fd);
        if (errno == EINTR) continue;
        const State state = errno == EWOULDBLOCK ? State::Taken : State::Unavailable;
        close(fd);
        return std::make_unique<PosixFileLock>(state);
    }
}

bool PosixFiles::canWrite(const std::string& folder)
{
    // access() asks the kernel itself: permissions, ACLs, a read-only mount
    // or bind mount, an immutable folder. It makes nothing, so it leaves
    // nothing behind, and a full disk passes.
    return isFolder(folder) && access(folder.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::string> PosixFiles::readHead(const std::string& path, std::size_t maxBytes)
{
    // Non-blocking, so that opening a FIFO never waits for a writer; the
    // descriptor is checked, not the name, so nothing can be swapped in between.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string data;
    data.resize(maxBytes);
    size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = read(fd, data.data() + got, maxBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    data.resize(got);
    return data;
}

bool PosixFiles::writeAtomic(const std::string& path, const std::string& data, Readers readers)
{
    // A link stays a link: its target is the file that is replaced, and only
    // when it is a regular file (or not there yet). A rename over a device,
    // a FIFO or a folder would replace it, which a log linked to /dev/null
    // must never do.
    const std::string target = files::writeTarget(path);
    if (!files::isRegularOrMissing(target)) return false;
    const std::string folder = folderOf(target);
    // What a write killed before it ended left is removed first: it also
    // takes room on the disk.
    files::removeLeftovers(folder, nameOf(target));
    std::string temp;
    const int fd = files::lockedTemporary(folder, nameOf(target), temp);
    if (fd < 0) return false;
    // The new copy keeps the old one's permissions; a new file gets the
    // usual ones. The temporary file is the owner's alone until then.
    struct stat old {};
    mode_t mode = 0666;
    if (readers == Readers::OwnerOnly) {
        mode = 0600;
    } else if (stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    // The lock is held until the file has its real name; after the fsync a
    // close has nothing left to report.
    // Looked at again just before the rename: it may have been swapped since.
    const bool ok = fchmod(fd, mode) == 0 && writeAll(fd, data) && fsync(fd) == 0 &&
                    files::isRegularOrMissing(target) && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    close(fd);
    if (!ok) return false;
    files::syncFolder(folder);
    return true;
}

bool PosixFiles::append(const std::string& path, const std::string& data)
{
    // Only a regular file is appended to, as only one is replaced: opening
    // anything else may wait for another process (a FIFO without a reader)
    // or act on a device. Non-blocking, so that even a FIFO put there in
    // between never holds the open; the descriptor is what is checked.
    if (!files::isRegularOrMissing(path)) return false;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    bool ok = writeAll(fd, data);
    if (close(fd) != 0) ok = false;
    return ok;
}

bool PosixFiles::remove(const std::string& path)
{
    return std::remove(path.c_str()) == 0;
}

std::string PosixFiles::keepAside(const std::string& path, const std::string& suffix)
{
    constexpr int kLastNumber = 99;
    for (int n = 1; n <= kLastNumber; ++n) {
        const std::string aside = path + suffix + (n == 1 ? "" : std::to_string(n));
#ifdef RENAME_NOREPLACE
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            files::syncFolder(folderOf(path));
            return aside;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return "";
#endif
        // A file system that cannot refuse to replace: look first. Only a
        // name taken in between could still be replaced.
        struct stat st {};
        if (lstat(aside.c_str(), &st) == 0) continue;
        if (errno != ENOENT || rename(path.c_str(), aside.c_str()) != 0) return "";
        files::syncFolder(folderOf(path));
        return aside;
    }
    return "";
}

bool PosixFiles::makeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0777) == 0) return true;
    return errno == EEXIST && isFolder(path);
}

bool PosixFiles::isFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFiles::exists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

std::optional<std::uintmax_t> PosixFiles::fileSize(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uintmax_t>(st.st_size);
}

std::string PosixFiles::find(const std::string& folder, const std::string& name)
{
    const std::string wanted = text::lowerUtf8(name);
    for (const std::string& entry : files::entries(folder)) {
        if (text::lowerUtf8(entry) == wanted) return files::joined(folder.empty() ? "." : folder, entry);
    }
    return "";
}

std::vector<std::string> PosixFiles::listPrograms(const std::string& folder)
{
    std::vector<std::string> programs;
    for (const std::string& name : files::entries(folder)) {
        const std::string lower = text::lowerUtf8(name);
        if (name[0] == '.' || lower.ends_with(".so") || lower.find(".so.") != std::string::npos) continue;
        const std::string path = files::joined(folder.empty() ? "." : folder, name);
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) continue;
        programs.push_back(name);
    }
    return programs;
}

std::string PosixFiles::currentDirectory()
{
    return files::currentDirectory();
}

}  // namespace platform::posix
