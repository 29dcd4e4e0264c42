/*
 * Turns key codes into UTF-8 characters and reads and writes numbers as text. Case is changed on
 * Windows-1252 codes for single keys, but on whole UTF-8 text in lower.
 */
#include "speech_console/Text.h"

#include <charconv>

#include "platform/TextCase.h"
#include "platform/Utf8.h"

namespace console::text {
namespace {

int lower1252(int c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 215 and 247 are the signs × and ÷, which have no case; they sit among letters 32 apart.
    if (c >= 192 && c <= 222 && c != 215) return c + 32;
    if (c == 138 || c == 140 || c == 142) return c + 16;
    if (c == 159) return 255;
    return c;
}

int upper1252(int c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 224 && c <= 254 && c != 247) return c - 32;
    if (c == 154 || c == 156 || c == 158) return c - 16;
    if (c == 255) return 159;
    return c;
}

std::string char1252(int c)
{
    std::string s;
    if (c > 0 && c <= 255) platform::text::appendUtf8(s, platform::text::unicodeOf1252(c));
    return s;
}

}  // namespace

std::string keyChar(int virtualKey)
{
    return char1252(lower1252(virtualKey));
}

std::string upperChar(const std::string& utf8Char)
{
    // Finds the code by trying each one; text that matches none comes back unchanged.
    for (int c = 1; c <= 255; ++c) {
        if (char1252(c) == utf8Char) return char1252(upper1252(c));
    }
    return utf8Char;
}

std::string popLastChar(std::string& s)
{
    if (s.empty()) return "";
    // Backs over UTF-8 continuation bytes (10xxxxxx), so that "é", two bytes, goes whole.
    size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::string last = s.substr(start);
    s.erase(start);
    return last;
}

std::string lower(const std::string& s)
{
    return platform::text::lowerUtf8(s);
}

std::string numberText(long long n)
{
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

bool parseNumber(const std::string& s, long long& out)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        out = 0;
        return true;
    }
    size_t e = s.find_last_not_of(" \t");
    const char* first = s.data() + b;
    const char* last = s.data() + e + 1;
    // from_chars takes a minus sign but no plus.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // "12x" stops before the end and is refused, though out already holds 12: use out only on
    // true.
    return ec == std::errc() && ptr == last;
}

}  // namespace console::text
