#include "speech_console/Text.h"

#include <charconv>

#include "platform/TextCase.h"

namespace console::text {
namespace {

// Windows-1252 codes 128 to 159 as Unicode; 0 where the code is unassigned.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int lower1252(int c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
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

std::string utf8(char32_t u)
{
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

std::string char1252(int c)
{
    if (c <= 0 || c > 255) return "";
    if (c >= 128 && c < 160) {
        char32_t u = kHighControls[c - 128];
        return u ? utf8(u) : utf8(static_cast<char32_t>(c));
    }
    return utf8(static_cast<char32_t>(c));
}

}  // namespace

std::string keyChar(int virtualKey)
{
    return char1252(lower1252(virtualKey));
}

std::string upperChar(const std::string& utf8Char)
{
    for (int c = 1; c <= 255; ++c) {
        if (char1252(c) == utf8Char) return char1252(upper1252(c));
    }
    return utf8Char;
}

std::string popLastChar(std::string& s)
{
    if (s.empty()) return "";
    size_t start = s.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::string last = s.substr(start);
    s.erase(start);
    return last;
}

std::string lower(const std::string& s) { return platform::text::lowerUtf8(s); }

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
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

}  // namespace console::text
