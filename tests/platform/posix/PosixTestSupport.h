#pragma once
// Scratch folders and small file helpers for the tests of the POSIX adapters.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace posixtest {

struct TempDir {
    testkit::ScratchFolder scratch{"posix"};
    std::filesystem::path path = scratch.path();
    std::string str() const { return path.string(); }
};

using testkit::writeFile;
inline std::string readFile(const std::filesystem::path& path) { return testkit::fileText(path); }

}  // namespace posixtest
