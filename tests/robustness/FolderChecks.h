#pragma once
// What the robustness tests look at in a game's folder (every entry's bytes,
// inode and time), a tmpfs to fill or make read-only, and testkit's game
// folder and file helpers under the names the tests use.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "testkit/GameFolder.h"

namespace robustness {

namespace fs = std::filesystem;
using testkit::GameFolder;
using testkit::InFolder;
using testkit::readFile;
using testkit::writeFile;

// Every entry of folder (and the folder itself, as "."): its inode, its
// time of change to the nanosecond, and a regular file's bytes.
inline std::map<std::string, std::string> folderState(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    auto add = [&](const std::string& name, const fs::path& path) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) return;
        std::string entry = "inode " + std::to_string(st.st_ino) + ", changed " + std::to_string(st.st_mtim.tv_sec) +
                            "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) entry += ", bytes " + readFile(path).value_or("(unreadable)");
        out[name] = entry;
    };
    add(".", folder);
    for (const auto& e : fs::directory_iterator(folder)) add(e.path().filename().string(), e.path());
    return out;
}

// Sets every time of folder and its entries far back, so that any later
// write shows, however coarse the file system's clock.
inline void ageFolder(const fs::path& folder)
{
    const timespec old[2] = {{978307200, 0}, {978307200, 0}};
    for (const auto& e : fs::directory_iterator(folder))
        utimensat(AT_FDCWD, e.path().c_str(), old, AT_SYMLINK_NOFOLLOW);
    utimensat(AT_FDCWD, folder.c_str(), old, 0);
}

// A tmpfs mounted on dir for as long as it lives, where the test may mount
// one: error() says why not.
class TmpfsMount {
public:
    TmpfsMount(const fs::path& dir, const std::string& options) : dir_(dir), options_(options)
    {
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, options_.c_str()) == 0) {
            mounted_ = true;
        } else {
            error_ = std::strerror(errno);
        }
    }
    ~TmpfsMount()
    {
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    bool makeReadOnly()
    {
        const bool done = mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
        if (!done) error_ = std::strerror(errno);
        return done;
    }

private:
    fs::path dir_;
    std::string options_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace robustness
