#pragma once
// A scratch folder laid out as the board game finds its own, and the small
// file helpers the robustness tests share.

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// The folder the game runs in: its sounds (from soundDir), a stand-in for
// the menu program, and docs/corvanworks; removed afterwards.
class GameFolder {
public:
    explicit GameFolder(const fs::path& soundDir)
    {
        std::string pattern = (fs::temp_directory_path() / "robustnessXXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        for (const char* sound : {"vorraspin", "vorrastep", "vorrattl", "vorrachan", "vorrag"}) {
            const std::string file = std::string(sound) + ".wav";
            fs::copy_file(soundDir / file, root_ / file);
        }
        writeFile(root_ / "zindle", "#!/bin/sh\n");
        fs::permissions(root_ / "zindle", fs::perms::owner_all);
        fs::create_directories(data());
    }
    ~GameFolder()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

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
    fs::path root_;
};

// The current directory for as long as it lives.
class InFolder {
public:
    explicit InFolder(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder()
    {
        std::error_code ec;
        fs::current_path(previous_, ec);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

}  // namespace robustness
