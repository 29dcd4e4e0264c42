#pragma once
// The real files: the Files interface on POSIX calls, and the current
// directory for the mains and the tests.

#include <string>

#include "platform/Platform.h"

namespace platform::files {

std::string currentDirectory();
bool changeDirectory(const std::string& path);

// Where a write to path lands: path itself, or the file a symbolic link
// (or a chain of them) points at, relative targets taken from the link's
// folder.
std::string writeTarget(const std::string& path);

// Whether path (a link followed) is a regular file or nothing yet: the only
// things the files are written to.
bool isRegularOrMissing(const std::string& path);

// What exec would say of path, without running it: a regular file the user
// may execute that is a binary or names an interpreter the user may execute
// ("#!"). The simulated launch asks it.
bool canExecute(const std::string& path);

// A name of a file of the current directory: no folder in it, not "." or
// "..", no NUL. The only names a launch starts.
bool isPlainFileName(const std::string& fileName);

}  // namespace platform::files

namespace platform::posix {

class PosixFiles : public Files {
public:
    std::unique_ptr<FileLock> lockExclusive(const std::string& path) override;
    bool canWrite(const std::string& folder) override;
    std::optional<std::string> readHead(const std::string& path, std::size_t maxBytes) override;
    using Files::writeAtomic;
    bool writeAtomic(const std::string& path, const std::string& data, Readers readers) override;
    bool append(const std::string& path, const std::string& data) override;
    bool remove(const std::string& path) override;
    std::string keepAside(const std::string& path, const std::string& suffix) override;
    bool makeFolder(const std::string& path) override;
    bool isFolder(const std::string& path) override;
    bool exists(const std::string& path) override;
    std::optional<std::uintmax_t> fileSize(const std::string& path) override;
    std::string find(const std::string& folder, const std::string& name) override;
    std::vector<std::string> listPrograms(const std::string& folder) override;
    std::string currentDirectory() override;
};

}  // namespace platform::posix
