/*
 * Lower-cases UTF-8 text one character at a time. lowerUtf8 decodes each character, lowerCodePoint
 * looks it up in the blocks and then among the single mappings, and the result is encoded again. A
 * code point in neither table passes through unchanged.
 */
#include "platform/TextCase.h"

#include "platform/Utf8.h"

namespace platform::text {

namespace {

// A block of capitals: every code point from `first` to `last` (or every
// second one, `step` 2) maps to itself plus `delta`.
struct Range {
    char32_t first;
    char32_t last;
    int step;
    int delta;
};

constexpr Range kRanges[] = {
    {0x0041, 0x005A, 1, 32}, {0x00C0, 0x00D6, 1, 32}, {0x00D8, 0x00DE, 1, 32}, {0x0100, 0x012E, 2, 1},
    {0x0132, 0x0136, 2, 1},  {0x0139, 0x0147, 2, 1},  {0x014A, 0x0176, 2, 1},  {0x0179, 0x017D, 2, 1},
    {0x01CD, 0x01DB, 2, 1},  {0x01DE, 0x01EE, 2, 1},  {0x01F8, 0x021E, 2, 1},  {0x0222, 0x0232, 2, 1},
    {0x0388, 0x038A, 1, 37}, {0x038E, 0x038F, 1, 63}, {0x0391, 0x03A1, 1, 32}, {0x03A3, 0x03AB, 1, 32},
    {0x0400, 0x040F, 1, 80}, {0x0410, 0x042F, 1, 32}, {0x0460, 0x0480, 2, 1},  {0x048A, 0x04BE, 2, 1},
    {0x04C1, 0x04CD, 2, 1},  {0x04D0, 0x052E, 2, 1},  {0x0531, 0x0556, 1, 48}, {0x1E00, 0x1E94, 2, 1},
    {0x1EA0, 0x1EFE, 2, 1},  {0xFF21, 0xFF3A, 1, 32},
};

struct Single {
    char32_t from;
    char32_t to;
};

// Capitals that no block covers; the small letter may lie below, as 0x0178 goes to 0x00FF.
constexpr Single kSingles[] = {
    {0x0130, 0x0069}, {0x0178, 0x00FF}, {0x0386, 0x03AC}, {0x038C, 0x03CC},
    {0x04C0, 0x04CF}, {0x1E9E, 0x00DF}, {0x212A, 0x006B}, {0x212B, 0x00E5},
};

}  // namespace

char32_t lowerCodePoint(char32_t c)
{
    for (const Range& r : kRanges) {
        // The lower bound keeps the unsigned subtraction from wrapping. With step 2, 0x0100
        // becomes 0x0101, but 0x0101 leaves remainder 1 and stays.
        if (c >= r.first && c <= r.last && (c - r.first) % static_cast<char32_t>(r.step) == 0)
            return c + static_cast<char32_t>(r.delta);
    }
    for (const Single& s : kSingles) {
        if (c == s.from) return s.to;
    }
    return c;
}

std::string lowerUtf8(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t length = 0;
        const char32_t c = decodeUtf8(s, i, length);
        // Copying one byte and moving past it keeps the loop going on malformed input.
        if (length == 0) {
            out += s[i++];
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(lowerCodePoint(c));
        } else {
            appendUtf8(out, lowerCodePoint(c));
        }
        // Counts bytes read, not written: 0x212A takes three and becomes a one-byte k.
        i += length;
    }
    return out;
}

}  // namespace platform::text
