#pragma once
// UTF-8 and the Windows-1252 character set, one of each: names are UTF-8
// inside the programs, keys and the saved game's name characters are
// Windows-1252 codes.

#include <cstddef>
#include <string>

namespace platform::text {

// The code point that starts at s[i], and its length in bytes; length 0 when
// byte i starts no well-formed character (a stray continuation byte, an
// overlong form, a surrogate, a sequence cut short, past U+10FFFF).
char32_t decodeUtf8(const std::string& s, std::size_t i, std::size_t& length);
void appendUtf8(std::string& out, char32_t c);

// The character of a Windows-1252 code (0 to 255). The five codes that have
// no character stand for the control of the same number, as Windows maps
// them, so that every code read is written back unchanged.
char32_t unicodeOf1252(int code);
// The Windows-1252 code of a character, or -1 when the set has none.
int codeOf1252(char32_t c);

}  // namespace platform::text
