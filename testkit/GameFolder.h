#pragma once
// A scratch folder laid out as the board game finds its own.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace testkit {

// The sound files the board game needs beside it.
inline constexpr const char* kGameSounds[] = {"vorraspin", "vorrastep", "vorrattl", "vorrachan", "vorrag", "vorrawait"};

// The first of the game's sounds that soundDir lacks, or "" when it has them all.
inline std::string missingGameSound(const std::filesystem::path& soundDir)
{
    for (const char* sound : kGameSounds) {
        if (!std::filesystem::exists(soundDir / (std::string(sound) + ".wav"))) return std::string(sound) + ".wav";
    }
    return "";
}

// The folder the game runs in: its sounds (from soundDir), a stand-in for
// the menu program, and docs/corvanworks; removed afterwards.
class GameFolder {
public:
    explicit GameFolder(const std::filesystem::path& soundDir, const std::string& prefix = "game") : scratch_(prefix)
    {
        namespace fs = std::filesystem;
        for (const char* sound : kGameSounds) {
            const std::string file = std::string(sound) + ".wav";
            fs::copy_file(soundDir / file, root_ / file);
        }
        // The exit starts the menu program; the sim only traces it.
        writeFile(root_ / "zindle", "#!/bin/sh\n");
        fs::permissions(root_ / "zindle", fs::perms::owner_all);
        fs::create_directories(data());
    }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path documents() const { return root_ / "docs"; }
    std::filesystem::path data() const { return documents() / "corvanworks"; }
    std::filesystem::path file(const std::string& name) const { return data() / name; }
    std::vector<std::string> dataNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(data())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    ScratchFolder scratch_;
    const std::filesystem::path& root_ = scratch_.path();
};

}  // namespace testkit
