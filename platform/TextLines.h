#pragma once
// The lines of a text file as the programs read them, one rule for every
// file: lines end in CR LF, a lone LF or a lone CR, and a UTF-8 byte order
// mark that an editor put in front is no part of the first line.

#include <string_view>
#include <vector>

namespace platform::text {

// Views into text, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace platform::text
