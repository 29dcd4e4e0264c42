#pragma once
// The files of the web version: the emscripten file system, whose data
// folder lives in the browser's storage (IndexedDB). Every change is written
// to the storage after it is made; a replaced file is written to a temporary
// file and renamed first, and the storage takes the change in one
// transaction, so a tab closed mid-save keeps the old file. Only the tab that
// holds the game's lock writes there.

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/Files.h"

namespace platform::web {

class WebFiles : public Files {
public:
    // programFolder holds the sounds, and lists the page's own programs
    // (PagePrograms). storageFolder is kept in the browser.
    WebFiles(std::string programFolder, std::string storageFolder, std::vector<std::string> programs)
        : programFolder_(std::move(programFolder)), storageFolder_(std::move(storageFolder)),
          programs_(std::move(programs))
    {
    }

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

    // Written whole, or removed, and sent to the storage without waiting.
    void writeLater(const std::string& path, const std::string& data);
    void removeLater(const std::string& path);
    // The last lock asked for was refused because another tab holds it.
    bool refusedByAnotherTab() const { return refused_; }

private:
    posix::PosixFiles files_;
    std::string programFolder_;
    std::string storageFolder_;
    std::vector<std::string> programs_;
    bool refused_ = false;
};

}  // namespace platform::web
