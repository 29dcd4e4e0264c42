/*
 * Writes the room's messages as text and reads them back strictly. The messages made of lines go
 * through fieldsOf, which cuts the text into keys and values, and a Reader, which hands them out
 * in the encoder's order; an entry is a single line cut into words instead. Each decoder checks
 * its values and ends in canonical, which encodes the result again and compares it with the input.
 * So each message has exactly one accepted text, which matters because starts and entries are
 * hashed. A change to an encoder needs the same change in its decoder.
 */
#include "room/Messages.h"

#include <charconv>

#include "platform/Utf8.h"
#include "room/Names.h"

namespace room {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Lower case only, as the encoders write it. Empty text passes, so callers check the length
// themselves.
bool isHex(std::string_view s)
{
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A decimal number from min to max, written without sign or leading zero.
std::optional<long long> number(std::string_view s, long long min, long long max)
{
    // At most 12 digits, which a long long holds without overflow, so the sum below needs no check
    // of its own. "0" passes; "07" does not.
    if (s.empty() || s.size() > 12 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    long long value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<int> smallNumber(std::string_view s, int min, int max)
{
    const auto value = number(s, min, max);
    if (!value) return std::nullopt;
    // The bounds were ints, so the cast keeps the value.
    return static_cast<int>(*value);
}

// The first word of s and the rest after one space.
std::pair<std::string_view, std::string_view> split(std::string_view s)
{
    const std::size_t space = s.find(' ');
    // "a" and "a " both give an empty rest, so a caller cannot tell a missing value from an empty
    // one. Only the first space counts: further ones stay in the rest, which lets a name contain
    // spaces.
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), s.substr(space + 1)};
}

std::string base64(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        // A short last group is filled with zero bits, so v holds 24 bits whatever n is.
        for (std::size_t j = 0; j < 3; ++j) v = v << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // n bytes need n + 1 digits, and "=" fills up to four. The single byte "M" (0x4d) gives
        // the 6-bit values 19 and 16, so "TQ==".
        for (std::size_t j = 0; j < 4; ++j) out += j <= n ? kBase64[(v >> (18 - 6 * j)) & 63] : '=';
    }
    return out;
}

// Decodes what base64() writes; the caller compares the result written
// again, which refuses any other form (stray bits, padding inside).
std::optional<std::string> unbase64(std::string_view text)
{
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        int pad = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            int value = 0;
            // Padding counts only in the last two places of the last group; elsewhere "=" is
            // looked up like any character and refused, as it is not in the table.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++pad;
            } else {
                // After a first "=" no digit may follow, so "AA=A" is refused.
                if (pad) return std::nullopt;
                // The length of 64 leaves out the table's closing NUL, which a NUL in the text
                // would otherwise match.
                const char* at = std::char_traits<char>::find(kBase64, 64, c);
                if (!at) return std::nullopt;
                value = static_cast<int>(at - kBase64);
            }
            v = v << 6 | static_cast<std::uint32_t>(value);
        }
        // Each "=" takes one byte off the three: "TQ==" has two and gives the single byte 0x4d.
        for (int j = 0; j < 3 - pad; ++j) out += static_cast<char>((v >> (16 - 8 * j)) & 0xff);
    }
    return out;
}

// Well-formed UTF-8 without a control character (C0, DEL, C1).
bool cleanText(std::string_view s)
{
    const std::string text(s);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        const char32_t c = platform::text::decodeUtf8(text, i, length);
        // A length of 0 is taken as malformed text; without this test i would stand still and the
        // loop would not end. Empty text counts as clean.
        if (length == 0 || c < 0x20 || (c >= 0x7f && c <= 0x9f)) return false;
        i += length;
    }
    return true;
}

// The lines of a message after its first line, each split into its key and
// its value; nullopt unless the text is within its bound, starts with the
// first line, ends each line in LF, and every line is "key value" with a
// value of clean text.
using Fields = std::vector<std::pair<std::string_view, std::string_view>>;
// The keys and values are views into text, so they hold only as long as it does; the decoders copy
// what they keep.
std::optional<Fields> fieldsOf(std::string_view text, std::string_view firstLine, std::size_t maxBytes)
{
    // The size is tested before anything is read. The closing LF makes sure that each search for a
    // line's end below succeeds.
    if (text.size() > maxBytes || text.empty() || text.back() != '\n') return std::nullopt;
    std::size_t start = 0;
    bool first = true;
    Fields fields;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            if (line != firstLine) return std::nullopt;
            first = false;
            continue;
        }
        const auto [key, value] = split(line);
        // An empty line has no key, and "key" or "key " has no value, so all three refuse the
        // whole message.
        if (key.empty() || value.empty() || key.size() == line.size() || !cleanText(value)) return std::nullopt;
        fields.emplace_back(key, value);
    }
    return fields;
}

// Reads fields in the encoder's order.
class Reader {
public:
    // Keeps a reference: the fields must outlive the reader.
    explicit Reader(const Fields& fields) : fields_(fields) {}
    // The value of the next field if its key is KEY.
    std::optional<std::string_view> take(std::string_view key)
    {
        // A field that does not match is not used up, so a decoder can try an optional key and go
        // on with the next one.
        if (next_ >= fields_.size() || fields_[next_].first != key) return std::nullopt;
        return fields_[next_++].second;
    }
    // The decoders ask this last: a field that is unknown, repeated or out of order is still
    // unread then, and refuses the message.
    bool done() const { return next_ == fields_.size(); }

private:
    const Fields& fields_;
    std::size_t next_ = 0;
};

void line(std::string& out, std::string_view key, std::string_view value)
{
    out.append(key).append(" ").append(value).append("\n");
}

// The decoded message if the text is exactly its encoded form.
template <typename Message> std::optional<Message> canonical(std::string_view text, Message message)
{
    // Catches what the decoders' own checks let through. For example, "TR==" decodes to the same
    // byte as "TQ==", and a code point written 041 reads the same as 41, but neither is written
    // that way.
    if (encode(message) != text) return std::nullopt;
    return message;
}

bool validGameVersion(std::string_view version)
{
    // No space is allowed, so the version stays one word.
    if (version.empty() || version.size() > 16) return false;
    for (const char c : version)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '.')) return false;
    return true;
}

}  // namespace

bool validName(std::string_view name)
{
    // The bound is in bytes, not characters. Spaces are allowed, which is why a name comes last on
    // its line.
    return !name.empty() && name.size() <= kMaxNameBytes && cleanText(name);
}

bool validDigest(std::string_view digest)
{
    // 16 digits of 4 bits are the 64 bits that digestHex writes.
    return digest.size() == 16 && isHex(digest);
}

bool validKeyCharacter(std::string_view character)
{
    if (character.empty()) return true;
    std::size_t length = 0;
    platform::text::decodeUtf8(std::string(character), 0, length);
    // The first code point must fill the whole text, so two characters, or a letter with a
    // combining mark after it, are refused.
    return length == character.size() && cleanText(character);
}

std::string digestHex(std::uint64_t digest)
{
    std::string out;
    // Goes from the highest 4 bits to the lowest and keeps leading zeros: 0xab gives fourteen
    // zeros and then "ab".
    for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(digest >> shift) & 0xf];
    return out;
}

// vorra-start 1
// game VERSION
// rules DIGEST
// seed HEX                      8 hex digits a word
// creator USER
// seatN player USER VOICE NAME  or  seatN computer NAME, N from 1
// listeners USER...             when there are any
// saved BASE64                  when the game goes on from a saved one
std::string encode(const StartMessage& m)
{
    std::string out = "vorra-start 1\n";
    line(out, "game", m.gameVersion);
    line(out, "rules", m.rulesDigest);
    std::string seed;
    // Each word takes all 8 digits, so 0x1f is written 0000001f and the decoder can cut the seed
    // at every eighth digit.
    for (const std::uint32_t word : m.seed)
        for (int shift = 28; shift >= 0; shift -= 4) seed += kHex[(word >> shift) & 0xf];
    line(out, "seed", seed);
    line(out, "creator", m.creator);
    for (std::size_t i = 0; i < m.seats.size(); ++i) {
        const StartSeat& seat = m.seats[i];
        line(out, "seat" + std::to_string(i + 1),
             seat.computer ? "computer " + seat.name
                           : "player " + seat.user + " " + std::to_string(seat.voice) + " " + seat.name);
    }
    // Empty lists and an empty saved game get no line at all, because fieldsOf refuses a key
    // without a value.
    if (!m.listeners.empty()) {
        std::string users;
        for (const std::string& user : m.listeners) users += (users.empty() ? "" : " ") + user;
        line(out, "listeners", users);
    }
    if (!m.savedGame.empty()) line(out, "saved", base64(m.savedGame));
    return out;
}

std::optional<StartMessage> decodeStart(std::string_view text)
{
    const auto fields = fieldsOf(text, "vorra-start 1", kMaxStartBytes);
    if (!fields) return std::nullopt;
    // The reader refers to fields, which lives to the end of this function.
    Reader in(*fields);
    StartMessage m;
    // These calls must stay in the encoder's order, since each looks only at the next unread
    // field.
    const auto game = in.take("game");
    const auto rules = in.take("rules");
    const auto seed = in.take("seed");
    const auto creator = in.take("creator");
    if (!game || !validGameVersion(*game) || !rules || !validDigest(*rules) || !seed || !creator ||
        !validUser(*creator))
        return std::nullopt;
    m.gameVersion = *game;
    m.rulesDigest = *rules;
    m.creator = *creator;
    // The length must be a whole number of words within the limits on their count.
    if (seed->size() % 8 != 0 || seed->size() < 8 * kMinSeedWords || seed->size() > 8 * kMaxSeedWords || !isHex(*seed))
        return std::nullopt;
    for (std::size_t i = 0; i < seed->size(); i += 8) {
        std::uint32_t word = 0;
        // Cannot fail: the 8 characters are known to be hex digits, and 8 of them fit in 32 bits.
        std::from_chars(seed->data() + i, seed->data() + i + 8, word, 16);
        m.seed.push_back(word);
    }
    int computers = 0;
    // Ends at the first number that is missing. With seat1 and seat3 but no seat2, seat3 stays
    // unread and done() refuses the message; a seat above kMaxRoomSeats ends the same way.
    while (m.seats.size() < std::size_t{kMaxRoomSeats}) {
        const auto value = in.take("seat" + std::to_string(m.seats.size() + 1));
        if (!value) break;
        StartSeat seat;
        const auto [kind, rest] = split(*value);
        if (kind == "computer") {
            seat.computer = true;
            seat.name = rest;
            ++computers;
        } else if (kind == "player") {
            const auto [user, afterUser] = split(rest);
            const auto [voice, name] = split(afterUser);
            const auto voiceNumber = smallNumber(voice, 0, kMaxVoice);
            if (!validUser(user) || !voiceNumber) return std::nullopt;
            seat.user = user;
            seat.voice = *voiceNumber;
            // The name is all that remains of the line, spaces included.
            seat.name = name;
        } else {
            return std::nullopt;
        }
        if (!validName(seat.name)) return std::nullopt;
        m.seats.push_back(std::move(seat));
    }
    // A room has at least one seat and at most one of the computer's.
    if (m.seats.empty() || computers > 1) return std::nullopt;
    if (const auto listeners = in.take("listeners")) {
        std::string_view rest = *listeners;
        while (!rest.empty()) {
            const auto [user, after] = split(rest);
            if (!validUser(user)) return std::nullopt;
            // A user listens once at most, and not while also holding a seat.
            for (const std::string& other : m.listeners)
                if (other == user) return std::nullopt;
            for (const StartSeat& seat : m.seats)
                if (seat.user == user) return std::nullopt;
            m.listeners.emplace_back(user);
            rest = after;
        }
    }
    if (const auto saved = in.take("saved")) {
        // Refuses an oversized text before decoding it. The length is rounded up to whole groups:
        // a limit of 4 bytes would allow (4 + 2) / 3 * 4 = 8 characters, which can hold 6 bytes,
        // so the decoded size is tested again below.
        if (saved->size() > (kMaxSavedGameBytes + 2) / 3 * 4) return std::nullopt;
        auto bytes = unbase64(*saved);
        // An empty saved game is refused because the encoder leaves the line out for one.
        if (!bytes || bytes->empty() || bytes->size() > kMaxSavedGameBytes) return std::nullopt;
        m.savedGame = std::move(*bytes);
    }
    if (!in.done()) return std::nullopt;
    return canonical(text, std::move(m));
}

// vorra-join 1
// want seat|listen
// name NAME
// voice VOICE                   for a seat
std::string encode(const JoinRequest& m)
{
    std::string out = "vorra-join 1\n";
    line(out, "want", m.listener ? "listen" : "seat");
    line(out, "name", m.name);
    // A listener's voice is not sent, so it is lost on the way even if it was set.
    if (!m.listener) line(out, "voice", std::to_string(m.voice));
    return out;
}

std::optional<JoinRequest> decodeJoin(std::string_view text)
{
    const auto fields = fieldsOf(text, "vorra-join 1", kMaxSmallMessageBytes);
    if (!fields) return std::nullopt;
    Reader in(*fields);
    JoinRequest m;
    const auto want = in.take("want");
    const auto name = in.take("name");
    if (!want || (*want != "seat" && *want != "listen") || !name || !validName(*name)) return std::nullopt;
    m.listener = *want == "listen";
    m.name = *name;
    // For a listener the voice is not asked for, so a voice line sent with "listen" stays unread
    // and is refused by done().
    if (!m.listener) {
        const auto voice = in.take("voice");
        const auto number = voice ? smallNumber(*voice, 0, kMaxVoice) : std::nullopt;
        if (!number) return std::nullopt;
        m.voice = *number;
    }
    if (!in.done()) return std::nullopt;
    return canonical(text, std::move(m));
}

// vorra-presence 1
// state here|gone
// name NAME
std::string encode(const Presence& m)
{
    std::string out = "vorra-presence 1\n";
    // There is a third state, "ended". here goes first: with both flags set the text says "here",
    // and roomEnded comes back false.
    line(out, "state", m.here ? "here" : m.roomEnded ? "ended" : "gone");
    line(out, "name", m.name);
    return out;
}

std::optional<Presence> decodePresence(std::string_view text)
{
    const auto fields = fieldsOf(text, "vorra-presence 1", kMaxSmallMessageBytes);
    if (!fields) return std::nullopt;
    Reader in(*fields);
    const auto state = in.take("state");
    const auto name = in.take("name");
    if (!state || (*state != "here" && *state != "gone" && *state != "ended") || !name || !validName(*name) ||
        !in.done())
        return std::nullopt;
    // The state is one word for two flags: "gone" leaves both false, and no text gives both true.
    return canonical(text, Presence{*state == "here", std::string(*name), *state == "ended"});
}

// vorra-lobby 1
// creator NAME
// state open|in-play
// seats TAKEN
// computer yes|no
std::string encode(const LobbyEntry& m)
{
    std::string out = "vorra-lobby 1\n";
    line(out, "creator", m.creatorName);
    line(out, "state", m.inPlay ? "in-play" : "open");
    line(out, "seats", std::to_string(m.seatsTaken));
    line(out, "computer", m.computerAllowed ? "yes" : "no");
    return out;
}

std::optional<LobbyEntry> decodeLobby(std::string_view text)
{
    const auto fields = fieldsOf(text, "vorra-lobby 1", kMaxSmallMessageBytes);
    if (!fields) return std::nullopt;
    Reader in(*fields);
    const auto creator = in.take("creator");
    const auto state = in.take("state");
    const auto seats = in.take("seats");
    const auto computer = in.take("computer");
    if (!creator || !validName(*creator) || !state || (*state != "open" && *state != "in-play") || !seats ||
        !computer || (*computer != "yes" && *computer != "no") || !in.done())
        return std::nullopt;
    // Zero seats taken is valid here, unlike a seat's number in an entry, which starts at 1.
    const auto taken = smallNumber(*seats, 0, kMaxRoomSeats);
    if (!taken) return std::nullopt;
    return canonical(text, LobbyEntry{std::string(*creator), *state == "in-play", *taken, *computer == "yes"});
}

// vorra-entry 1 SEQ PREV SEAT VK CHARACTER DIGEST, on one line without LF;
// CHARACTER is "-" for none, else its code point in hex.
std::string encode(const Entry& e)
{
    // The fields are parted by single spaces, so an absent character needs a sign of its own. It
    // cannot be mistaken for a typed "-", which is written 2d; a space is written 20 and so does
    // not split the line.
    std::string character = "-";
    if (!e.character.empty()) {
        std::size_t length = 0;
        const char32_t c = platform::text::decodeUtf8(e.character, 0, length);
        // The highest code point, 10ffff, takes 6 digits, so 8 places are enough.
        char buffer[8];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(c), 16).ptr;
        character.assign(buffer, end);
    }
    return "vorra-entry 1 " + std::to_string(e.seq) + " " + e.prev + " " + std::to_string(e.seat) + " " +
           std::to_string(e.vk) + " " + character + " " + e.digest;
}

std::optional<Entry> decodeEntry(std::string_view text)
{
    if (text.size() > kMaxEntryBytes) return std::nullopt;
    std::vector<std::string_view> words;
    std::string_view rest = text;
    // Stopping at nine words bounds the work on a long line; a ninth word is enough to refuse it.
    while (!rest.empty() && words.size() < 9) {
        const auto [word, after] = split(rest);
        words.push_back(word);
        rest = after;
    }
    // A single space after the digest still passes here, as it leaves eight words and an empty
    // rest; canonical refuses it.
    if (words.size() != 8 || !rest.empty() || words[0] != "vorra-entry" || words[1] != "1") return std::nullopt;
    Entry e;
    const auto seq = number(words[2], 1, kMaxEntries);
    const auto seat = smallNumber(words[4], 1, kMaxRoomSeats);
    // kGivenToComputer is the lowest value allowed, so giving a seat away travels in the same
    // field as a key.
    const auto vk = smallNumber(words[5], kGivenToComputer, 255);
    if (!seq || words[3].size() != 64 || !isHex(words[3]) || !seat || !vk || !validDigest(words[7]))
        return std::nullopt;
    e.seq = *seq;
    e.prev = words[3];
    e.seat = *seat;
    e.vk = *vk;
    e.digest = words[7];
    if (words[6] != "-") {
        // Six digits hold any code point and keep the value well within 32 bits.
        if (words[6].empty() || words[6].size() > 6 || !isHex(words[6])) return std::nullopt;
        std::uint32_t c = 0;
        std::from_chars(words[6].data(), words[6].data() + words[6].size(), c, 16);
        // Surrogates and values past the last code point have no UTF-8 form, so they are refused
        // before appendUtf8 is called.
        if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
        platform::text::appendUtf8(e.character, c);
        // Giving a seat away carries no character, the same rule that RoomLog::append keeps.
        // Control characters, such as 1f, fail in validKeyCharacter.
        if (e.vk == kGivenToComputer || !validKeyCharacter(e.character)) return std::nullopt;
    }
    return canonical(text, std::move(e));
}

}  // namespace room
