#include "board_game/SavedGame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Utf8.h"

namespace game {

const std::string kNoSavedGameMarker("\x02\x00\x00\x00", 4);

namespace {

namespace text = platform::text;

enum Tag : std::uint16_t { kEmpty = 0, kInt16 = 2, kInt32 = 3, kFloat32 = 4, kFloat64 = 5 };

// Far beyond anything a game reaches (tens of millions, a few dozen notes),
// and far enough inside 64 bits that no sum the game makes can overflow.
constexpr Money kMaxMoney = Money{1} << 53;
constexpr int kMaxCount = 1000000;
constexpr char32_t kReplacement = 0xFFFD;
constexpr int kUnknownCode = '?';

// The bits of one value as another of the same size. Not std::bit_cast:
// the C++ library of the web build's compiler lacks it.
template <class To, class From> To sameBits(const From& from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

// The characters of UTF-8 text; a byte that starts no well-formed character
// is one character of its own, with no code.
std::vector<char32_t> charactersOf(const std::string& s)
{
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t length = 0;
        const char32_t c = text::decodeUtf8(s, i, length);
        chars.push_back(length == 0 ? kReplacement : c);
        i += length == 0 ? 1 : length;
    }
    return chars;
}

class Writer {
public:
    // Counts, flags, positions, voices, rates and character codes.
    void whole(long long v)
    {
        if (v >= INT16_MIN && v <= INT16_MAX) {
            tagged(kInt16, static_cast<std::uint16_t>(v), 2);
        } else {
            int32(v);
        }
    }
    void int32(long long v) { tagged(kInt32, static_cast<std::uint32_t>(v), 4); }
    // A double holds every sum a game reaches exactly (up to 2^53).
    void money(Money v)
    {
        if (v >= INT32_MIN && v <= INT32_MAX) {
            int32(v);
        } else {
            tagged(kFloat64, sameBits<std::uint64_t>(static_cast<double>(v)), 8);
        }
    }
    std::string bytes;

private:
    void tagged(Tag tag, std::uint64_t value, int size)
    {
        put(tag, 2);
        put(value, size);
    }
    void put(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
};

// Reads the fields in order. The first fault (the file ends, a tag that is not
// listed, a value out of its range) sticks: every later read gives 0.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    // The next tagged value as it stands in the file.
    std::optional<double> next()
    {
        const auto tag = get(2);
        if (!tag) return std::nullopt;
        switch (*tag) {
        case kEmpty:
            return 0.0;
        case kInt16:
            if (const auto v = get(2)) return static_cast<std::int16_t>(*v);
            return std::nullopt;
        case kInt32:
            if (const auto v = get(4)) return static_cast<std::int32_t>(*v);
            return std::nullopt;
        case kFloat32:
            if (const auto v = get(4)) return sameBits<float>(static_cast<std::uint32_t>(*v));
            return std::nullopt;
        case kFloat64:
            if (const auto v = get(8)) return sameBits<double>(*v);
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    int count(int lo, int hi) { return static_cast<int>(whole(lo, hi)); }
    bool flag() { return count(0, 1) == 1; }
    Money money(Money lo, Money hi) { return whole(lo, hi); }
    void require(bool holds) { failed_ = failed_ || !holds; }
    bool failed() const { return failed_; }

private:
    long long whole(long long lo, long long hi)
    {
        if (failed_) return 0;
        const auto v = next();
        // Whole, finite and within 64 bits (2^63 itself is not).
        constexpr double kLimit = 9223372036854775808.0;
        const bool inRange = v && std::isfinite(*v) && std::trunc(*v) == *v && *v >= -kLimit && *v < kLimit;
        const long long n = inRange ? static_cast<long long>(*v) : 0;
        require(inRange && n >= lo && n <= hi);
        return failed_ ? 0 : n;
    }

    std::optional<std::uint64_t> get(size_t size)
    {
        if (bytes_.size() - pos_ < size) return std::nullopt;
        std::uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[pos_ + i])} << (8 * i);
        }
        pos_ += size;
        return value;
    }

    const std::string& bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

std::string encodeSavedGame(const GameState& state)
{
    Writer out;
    out.whole(state.playerCount);
    out.whole(state.computerSeat);
    out.whole(state.currentPlayer);
    out.whole(state.finishedCount);
    out.whole(state.firstFinishPaid);
    for (int n = 1; n <= std::min(state.playerCount, kMaxSeats); ++n) {
        const Seat& s = state.seat(n);
        // Longer names are cut, so that every file written reads back.
        std::vector<char32_t> name = charactersOf(s.playerName);
        if (name.size() > size_t{kMaxNameLength}) name.resize(size_t{kMaxNameLength});
        out.int32(static_cast<long long>(name.size()));
        for (char32_t c : name) {
            const int code = text::codeOf1252(c);
            out.whole(code < 0 ? kUnknownCode : code);
        }
        out.whole(s.position);
        // A game resumed at one of the reader's limits may pass it in play:
        // it is saved at the limit, so that the saved game still reads.
        out.money(std::clamp(s.cash, -kMaxMoney, kMaxMoney));
        out.money(std::clamp(s.salary, Money{0}, kMaxMoney));
        out.whole(s.lifeInsured);
        out.whole(s.autoInsured);
        out.whole(s.fireInsured);
        out.whole(std::clamp(s.childCount, 0, kMaxCount));
        out.whole(std::clamp(s.noteCount, 0, kMaxCount));
        out.whole(s.ownsStock);
        out.whole(s.loseTurn);
        out.whole(s.playerVoice);
        out.whole(s.playerRate);
    }
    return out.bytes;
}

bool holdsNoGame(const std::string& bytes)
{
    const auto first = Reader(bytes).next();
    return first && *first == 0;
}

std::optional<GameState> decodeSavedGame(const std::string& bytes)
{
    Reader in(bytes);
    GameState state;
    state.playerCount = in.count(1, kMaxSeats);
    state.computerSeat = in.count(0, state.playerCount);
    in.require(state.computerSeat == 0 || state.computerSeat == state.playerCount);
    state.currentPlayer = in.count(1, state.playerCount);
    state.finishedCount = in.count(0, state.playerCount);
    state.firstFinishPaid = in.flag();
    int outOfPlay = 0;
    for (int n = 1; n <= state.playerCount; ++n) {
        Seat& s = state.seat(n);
        const int length = in.count(0, kMaxNameLength);
        for (int i = 0; i < length; ++i) text::appendUtf8(s.playerName, text::unicodeOf1252(in.count(0, 255)));
        s.position = in.count(0, kRetired);
        in.require(s.position < kLastSpace || s.position == kRetired);
        s.cash = in.money(-kMaxMoney, kMaxMoney);
        s.salary = in.money(0, kMaxMoney);
        s.lifeInsured = in.flag();
        s.autoInsured = in.flag();
        s.fireInsured = in.flag();
        s.childCount = in.count(0, kMaxCount);
        s.noteCount = in.count(0, kMaxCount);
        s.ownsStock = in.flag();
        s.loseTurn = in.flag();
        s.playerVoice = in.count(0, INT_MAX);
        s.playerRate = in.count(INT_MIN, INT_MAX);
        if (s.outOfPlay()) ++outOfPlay;
    }
    // An instant win ends the game with players still on the road.
    in.require(state.finishedCount == outOfPlay || state.finishedCount == state.playerCount);
    if (in.failed()) return std::nullopt;
    return state;
}

}  // namespace game
