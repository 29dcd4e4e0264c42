#include "platform/web/WebFiles.h"

#include "platform/web/Bridge.h"

#include <set>

namespace platform::web {

namespace {

// Emscripten's flock() succeeds whatever else holds the file, and each tab
// has its own copy of the file system. The lock is the site's, shared by its
// tabs (the page's Web Lock of the lock file's path), and held here as an
// object: it is refused while the same path is already locked in this page
// or another tab holds it. The file is still opened and locked through the
// POSIX files, so a missing one is made and anything but a regular file is
// unavailable, as on the desktop.
std::set<std::string>& lockedInThisPage()
{
    static std::set<std::string> paths;
    return paths;
}

class PageFileLock : public FileLock {
public:
    PageFileLock(std::string path, std::unique_ptr<FileLock> file) : path_(std::move(path)), file_(std::move(file))
    {
        lockedInThisPage().insert(path_);
    }
    ~PageFileLock() override
    {
        lockedInThisPage().erase(path_);
        vorra_files_release();
    }
    State state() const override { return State::Held; }

private:
    std::string path_;
    std::unique_ptr<FileLock> file_;
};

class RefusedFileLock : public FileLock {
public:
    explicit RefusedFileLock(State state) : state_(state) {}
    State state() const override { return state_; }

private:
    State state_;
};

bool inStorage(const std::string& path, const std::string& storageFolder)
{
    return path == storageFolder || path.starts_with(storageFolder + "/");
}

}  // namespace

std::unique_ptr<FileLock> WebFiles::lockExclusive(const std::string& path)
{
    if (lockedInThisPage().count(path) != 0) return std::make_unique<RefusedFileLock>(FileLock::State::Taken);
    // With the site's lock comes what the storage holds now: another tab
    // may have written since this one loaded it.
    refused_ = vorra_files_claim(path.c_str()) == 0;
    if (refused_) return std::make_unique<RefusedFileLock>(FileLock::State::Taken);
    const bool existed = files_.exists(path);
    auto file = files_.lockExclusive(path);
    if (file->state() != FileLock::State::Held) {
        vorra_files_release();
        return file;
    }
    // A lock file just made reaches the storage soon, like a new folder.
    if (!existed) vorra_files_sync_later();
    return std::make_unique<PageFileLock>(path, std::move(file));
}

bool WebFiles::canWrite(const std::string& folder)
{
    // Nothing written in the storage's folder is kept when the browser
    // keeps nothing for the page (site data blocked, storage unreadable).
    if (inStorage(folder, storageFolder_) && vorra_files_usable() == 0) return false;
    return files_.canWrite(folder);
}

std::optional<std::string> WebFiles::readHead(const std::string& path, std::size_t maxBytes)
{
    return files_.readHead(path, maxBytes);
}

bool WebFiles::writeAtomic(const std::string& path, const std::string& data, Readers readers)
{
    const bool existed = files_.exists(path);
    const auto size = files_.fileSize(path);
    const auto before = size ? files_.readHead(path, *size) : std::nullopt;
    if (!files_.writeAtomic(path, data, readers)) return false;
    // Only a file that has reached the storage counts as written.
    if (vorra_files_sync() != 0) return true;
    // The storage keeps the old file, and so does this page: what the game
    // reads back is what the next start finds, and no later write sends
    // the refused one after all.
    if (before) {
        files_.writeAtomic(path, *before);
    } else if (!existed) {
        files_.remove(path);
    }
    return false;
}

bool WebFiles::append(const std::string& path, const std::string& data)
{
    // The log is appended to at every line: it reaches the storage soon,
    // without holding up the game.
    const bool ok = files_.append(path, data);
    if (ok) vorra_files_sync_later();
    return ok;
}

void WebFiles::writeLater(const std::string& path, const std::string& data)
{
    if (files_.writeAtomic(path, data)) vorra_files_sync_later();
}

void WebFiles::removeLater(const std::string& path)
{
    if (files_.remove(path)) vorra_files_sync_later();
}

bool WebFiles::remove(const std::string& path)
{
    return files_.remove(path) && vorra_files_sync() != 0;
}

std::string WebFiles::keepAside(const std::string& path, const std::string& suffix)
{
    // The page is single-threaded, so the POSIX files' look-then-rename
    // (emscripten has no rename that refuses to replace) never replaces.
    // It is synced as a write is; the move has been made in this page's
    // files whatever the storage says, so the new name is returned anyway.
    std::string aside = files_.keepAside(path, suffix);
    if (!aside.empty()) vorra_files_sync();
    return aside;
}

bool WebFiles::makeFolder(const std::string& path)
{
    const bool existed = files_.isFolder(path);
    if (!files_.makeFolder(path)) return false;
    if (!existed) vorra_files_sync_later();
    return true;
}

bool WebFiles::isFolder(const std::string& path)
{
    return files_.isFolder(path);
}

bool WebFiles::exists(const std::string& path)
{
    return files_.exists(path);
}

std::optional<std::uintmax_t> WebFiles::fileSize(const std::string& path)
{
    return files_.fileSize(path);
}

std::string WebFiles::find(const std::string& folder, const std::string& name)
{
    return files_.find(folder, name);
}

std::vector<std::string> WebFiles::listPrograms(const std::string& folder)
{
    if (folder == programFolder_) return programs_;
    return {};
}

std::string WebFiles::currentDirectory()
{
    return files_.currentDirectory();
}

}  // namespace platform::web
