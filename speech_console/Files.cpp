#include "speech_console/Files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "speech_console/Text.h"

namespace fs = std::filesystem;

namespace console::files {

std::string find(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    const std::string wanted = text::lower(name);
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (text::lower(it->path().filename().string()) == wanted) return it->path().string();
    }
    return "";
}

std::string pathFor(const std::string& folder, const std::string& name)
{
    std::string found = find(folder, name);
    return found.empty() ? folder + "/" + text::lower(name) : found;
}

std::optional<std::string> read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string crlfLines(const std::initializer_list<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

}  // namespace console::files
