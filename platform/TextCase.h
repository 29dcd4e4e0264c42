#pragma once
// Lower case of UTF-8 text, the same wherever the program runs: file names
// are compared and announced in it. Simple one-to-one mappings of the
// scripts a name is likely to be written in (Latin, Greek, Cyrillic,
// Armenian, full-width Latin); no locale is consulted. Bytes that are not
// well-formed UTF-8 are kept as they are.

#include <string>

namespace platform::text {

char32_t lowerCodePoint(char32_t c);
std::string lowerUtf8(const std::string& s);

}  // namespace platform::text
