/*
 * Turns UTF-8 bytes into code points and back, and maps code points to and from Windows-1252
 * codes. The two encodings meet in a char32_t: a caller decodes a character, steps on by its
 * length and looks up its code, or goes the other way for output. Both lookups read one table,
 * which keeps them each other's inverse for codes 0 to 255.
 */
#include "platform/Utf8.h"

namespace platform::text {
namespace {

// Windows-1252 codes 128 to 159.
constexpr char32_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t decodeUtf8(const std::string& s, std::size_t i, std::size_t& length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    length = 0;
    if (b < 0x80) {
        length = 1;
        return b;
    }
    std::size_t n = 0;
    char32_t c = 0;
    char32_t least = 0;  // below it the form is overlong
    // The lead byte gives the length and the top bits: for E2 82 AC n is 3 and c starts as 2, then
    // becomes 0x82 and at last 0x20AC.
    if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // length is still 0 on this return, which tells a failure from a real U+0000 (length 1). C0 80
    // ends here: its c is 0, below 0x80.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    length = n;
    return c;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t unicodeOf1252(int code)
{
    return code >= 0x80 && code < 0xA0 ? kHigh1252[code - 0x80] : static_cast<char32_t>(code);
}

int codeOf1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == c) return 0x80 + i;
    }
    return -1;
}

}  // namespace platform::text
