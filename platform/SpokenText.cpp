#include "platform/SpokenText.h"

#include <algorithm>
#include <cstdio>

namespace platform {

std::optional<std::string> spokenLine(const std::string& text)
{
    if (text.find_first_not_of(" \t") == std::string::npos) return std::nullopt;
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

void printSpokenLine(const std::string& text)
{
    auto line = spokenLine(text);
    if (!line) return;
    *line += '\n';
    std::fwrite(line->data(), 1, line->size(), stdout);
    std::fflush(stdout);
}

}  // namespace platform
