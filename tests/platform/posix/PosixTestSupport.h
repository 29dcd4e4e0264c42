#pragma once
// Scratch folders and small file helpers for the tests of the POSIX adapters.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testkit/ScratchFolder.h"

namespace posixtest {

struct TempDir {
    testkit::ScratchFolder scratch{"posix"};
    std::filesystem::path path = scratch.path();
    std::string str() const { return path.string(); }
};

inline void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace posixtest
