#pragma once
// Small file helpers for the tests of the POSIX adapters (their scratch
// folders are testkit::ScratchFolder).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace posixtest {

using testkit::writeFile;
inline std::string readFile(const std::filesystem::path& path) { return testkit::fileText(path); }

}  // namespace posixtest
