/*
 * Finds a file's path and turns settings text into lines and range-checked numbers, giving nullopt
 * for a value it cannot use.
 */
#include "speech_console/Files.h"

#include "platform/TextLines.h"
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
    const std::vector<std::string_view> views = platform::text::splitLines(text);
    // Copies the views into strings of their own, so the result outlives text.
    return {views.begin(), views.end()};
}

std::optional<int> settingValue(const std::vector<std::string>& lines, std::size_t i, long long low, long long high,
                                bool emptyIsZero)
{
    long long n = 0;
    // The index is tested first, so a file with too few lines is never read past its end.
    if (i >= lines.size() || !text::parseNumber(lines[i], n) || n < low || n > high) return std::nullopt;
    // A line of only spaces or tabs counts as empty too.
    if (!emptyIsZero && lines[i].find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace console::files
