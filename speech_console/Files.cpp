/*
 * Settles which path a file is written to, and turns lines into file text and back.
 */
#include "speech_console/Files.h"

#include "platform/TextLines.h"
#include "speech_console/Text.h"

namespace console::files {

std::string pathFor(platform::Files& files, const std::string& folder, const std::string& name)
{
    std::string found = files.find(folder, name);
    // Only the name is lowered; folder keeps its spelling, which matters where paths are
    // case-sensitive.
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
    // Copies each view into its own string, so the result can outlive text.
    return {views.begin(), views.end()};
}

}  // namespace console::files
