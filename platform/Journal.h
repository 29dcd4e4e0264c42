#pragma once
// The journal of the inputs a program took, in one small versioned text
// format: console::Journal writes its entries, a platform that keeps one
// writes its header, and the simulated platform replays it. One line each,
// ending in "\n":
//
//   vorra-journal 1
//   seed HEX               the words the draws came from (8 hex digits a
//                          word), or `seed clock`: from the time of day
//   clock HH:MM:SS         the time of day at the start
//   date MM-DD-YYYY        the date at the start
//   SEQ MOMENT KIND [VALUE] [speaking]
//                          one input, SEQ 1, 2, 3 ... without a gap
//
// KIND: `key VK` (a key press the program took, VK its virtual-key code from
// 0 to 255), `cut VK` (a key spent cutting a line or a turn's sound or
// pause), `close` (a close request), `signal` (the program was told to end).
// MOMENT says where in the program's sequence the input came in, without a
// clock: the number of the window's pumps and waits for a key begun until
// then, from 1 (several inputs may share one, in their order), never smaller
// than the one before. A timed wait or one on a spoken line begins none: how
// many of those a pause or a line takes depends on the clock. `speaking`:
// the input came while speech still ran (over a line rather than after it,
// both within one wait). Replaying hands each input to the program at its
// moment, as it came then.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::journal {

inline constexpr const char* kFirstLine = "vorra-journal 1";
// A longer file is refused unread: no game takes this many inputs.
inline constexpr std::size_t kMaxBytes = 16u << 20;

enum class Kind { Key, Cut, Close, Signal };

struct Entry {
    long long sequence = 0;
    long long moment = 0;
    Kind kind = Kind::Key;
    int value = 0;  // the virtual-key code of a key or cut; 0 otherwise
    bool speaking = false;
};

struct Header {
    std::vector<std::uint32_t> seed;  // empty: from the time of day
    std::string clock;                // HH:MM:SS
    std::string date;                 // MM-DD-YYYY
};

struct Journal {
    Header header;
    std::vector<Entry> entries;
};

// The header's lines.
std::string headerText(const Header& header);
std::string entryLine(const Entry& entry);

// A seed as the header and the sim's --seed write it: 1 to 32 hex digits,
// taken as words of 8 digits from the right; nothing for any other text.
std::optional<std::vector<std::uint32_t>> parseSeed(const std::string& hex);
std::string seedText(const std::vector<std::uint32_t>& words);

// The journal a text holds, or the reason it holds none (which line, and
// what is wrong with it) in `error`. The clock and the date are checked only
// for their shape.
std::optional<Journal> read(const std::string& text, std::string& error);

}  // namespace platform::journal
