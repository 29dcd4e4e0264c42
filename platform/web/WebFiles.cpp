#include "platform/web/WebFiles.h"

#include "platform/web/Bridge.h"

namespace platform::web {

std::optional<std::string> WebFiles::readHead(const std::string& path, std::size_t maxBytes)
{
    return files_.readHead(path, maxBytes);
}

bool WebFiles::writeAtomic(const std::string& path, const std::string& data)
{
    // Only a file that has reached the storage counts as written.
    return files_.writeAtomic(path, data) && vorra_files_sync() != 0;
}

bool WebFiles::append(const std::string& path, const std::string& data)
{
    // The log is appended to at every line: it reaches the storage soon,
    // without holding up the game.
    const bool ok = files_.append(path, data);
    if (ok) vorra_files_sync_later();
    return ok;
}

bool WebFiles::remove(const std::string& path)
{
    return files_.remove(path) && vorra_files_sync() != 0;
}

bool WebFiles::makeFolder(const std::string& path)
{
    const bool existed = files_.isFolder(path);
    if (!files_.makeFolder(path)) return false;
    if (!existed) vorra_files_sync_later();
    return true;
}

bool WebFiles::isFolder(const std::string& path) { return files_.isFolder(path); }

bool WebFiles::exists(const std::string& path) { return files_.exists(path); }

std::optional<std::uintmax_t> WebFiles::fileSize(const std::string& path) { return files_.fileSize(path); }

std::string WebFiles::find(const std::string& folder, const std::string& name) { return files_.find(folder, name); }

std::vector<std::string> WebFiles::listPrograms(const std::string& folder)
{
    if (folder == programFolder_) return {"zindle"};
    return {};
}

std::string WebFiles::currentDirectory() { return files_.currentDirectory(); }

}  // namespace platform::web
