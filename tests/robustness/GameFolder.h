#pragma once
// A scratch folder laid out as the board game finds its own, and the small
// file helpers the robustness tests share.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/ScratchFolder.h"

namespace robustness {

namespace fs = std::filesystem;

inline std::optional<std::string> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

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
    for (const auto& e : fs::directory_iterator(folder)) utimensat(AT_FDCWD, e.path().c_str(), old, AT_SYMLINK_NOFOLLOW);
    utimensat(AT_FDCWD, folder.c_str(), old, 0);
}

// The folder the game runs in: its sounds (from soundDir), a stand-in for
// the menu program, and docs/corvanworks; removed afterwards.
class GameFolder {
public:
    explicit GameFolder(const fs::path& soundDir)
    {
        for (const char* sound : {"vorraspin", "vorrastep", "vorrattl", "vorrachan", "vorrag", "vorrawait"}) {
            const std::string file = std::string(sound) + ".wav";
            fs::copy_file(soundDir / file, root_ / file);
        }
        writeFile(root_ / "zindle", "#!/bin/sh\n");
        fs::permissions(root_ / "zindle", fs::perms::owner_all);
        fs::create_directories(data());
    }
    const fs::path& root() const { return root_; }
    fs::path documents() const { return root_ / "docs"; }
    fs::path data() const { return documents() / "corvanworks"; }
    fs::path file(const std::string& name) const { return data() / name; }
    std::vector<std::string> dataNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    testkit::ScratchFolder scratch_{"robustness"};
    const fs::path& root_ = scratch_.path();
};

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

using testkit::InFolder;

}  // namespace robustness
