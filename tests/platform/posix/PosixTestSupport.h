#pragma once
// Small file helpers for the tests of the POSIX adapters (their scratch
// folders are testkit::ScratchFolder).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testkit/FileText.h"
#include "testkit/ScratchFolder.h"

namespace posixtest {

using testkit::writeFile;
inline std::string readFile(const std::filesystem::path& path)
{
    return testkit::fileText(path);
}

// A call that would wait for good ends the test process instead (SIGALRM's
// own ending), so a hang fails the test rather than holding the suite.
class TimeLimit {
public:
    explicit TimeLimit(unsigned seconds) { alarm(seconds); }
    ~TimeLimit() { alarm(0); }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;
};

}  // namespace posixtest
