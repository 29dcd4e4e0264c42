#include "speech_console/Files.h"

#include "speech_console/Text.h"

namespace console::files {

std::string pathFor(platform::Files& files, const std::string& folder, const std::string& name)
{
    std::string found = files.find(folder, name);
    return found.empty() ? folder + "/" + text::lower(name) : found;
}

std::string crlfLines(const std::initializer_list<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

}  // namespace console::files
