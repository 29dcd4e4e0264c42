/*
 * Makes and checks room ids, builds the topic strings of a room, and parses a received topic back
 * into its parts. Both directions rest on validUser and validRoomId: a bad user or room gives an
 * empty string when building and nullopt when parsing. So what topicOf builds from valid parts,
 * parseTopic turns back into the same user, room and kind. Nothing is kept between calls.
 */
#include "room/Names.h"

#include <vector>

namespace room {

namespace {

constexpr char kBase32[] = "abcdefghijklmnopqrstuvwxyz234567";
constexpr std::string_view kPrefix = "vorra/1/";

// The inverse of indexing kBase32: 'a' is 0, 'z' 25, '2' 26 and '7' 31. Upper case gives -1 like
// any other stranger, so an id has one spelling.
int base32Value(char c)
{
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= '2' && c <= '7') return c - '2' + 26;
    return -1;
}

// Keeps empty levels, so "a//b" gives "a", "" and "b", and a trailing slash adds an empty last
// level; parseTopic relies on this to refuse such topics. The views point into the topic's own
// text, which must outlive them.
std::vector<std::string_view> levels(std::string_view topic)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = topic.find('/', start);
        if (slash == std::string_view::npos) {
            out.push_back(topic.substr(start));
            return out;
        }
        out.push_back(topic.substr(start, slash - start));
        start = slash + 1;
    }
}

std::string roomTopic(std::string_view user, std::string_view roomId, std::string_view last)
{
    // The checks also keep '/', '+' and '#' out of the levels, which would otherwise change what
    // the topic names.
    if (!validUser(user) || !validRoomId(roomId)) return "";
    std::string out(kPrefix);
    out.append(user).append("/room/").append(roomId).append("/").append(last);
    return out;
}

}  // namespace

std::string newRoomId(const std::array<std::uint32_t, 4>& random)
{
    // 128 bits, most significant first, five at a time; the last character
    // takes the final three bits and two zero bits.
    std::string out;
    out.reserve(kRoomIdLength);
    int bit = 0;
    for (std::size_t i = 0; i < kRoomIdLength; ++i) {
        int value = 0;
        for (int j = 0; j < 5; ++j, ++bit) {
            // Bit 37, for example, is in random[1], shifted down by 31 - 5 = 26. The 26 characters
            // take 130 bits, so bits 128 and 129 are given as zero instead of being read past the
            // array.
            const int b = bit < 128 ? static_cast<int>((random[bit / 32] >> (31 - bit % 32)) & 1u) : 0;
            value = value << 1 | b;
        }
        out += kBase32[value];
    }
    return out;
}

bool validRoomId(std::string_view id)
{
    if (id.size() != kRoomIdLength) return false;
    for (const char c : id)
        if (base32Value(c) < 0) return false;
    // The two spare bits must be zero: a last 'e' (4) passes, 'f' (5) does not. Otherwise four
    // different texts would stand for the same 128 bits.
    return (base32Value(id.back()) & 3) == 0;
}

bool validUser(std::string_view user)
{
    if (user.empty() || user.size() > kMaxUserLength) return false;
    for (const char c : user)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

std::string lobbyTopic(std::string_view user, std::string_view roomId)
{
    if (!validUser(user) || !validRoomId(roomId)) return "";
    std::string out(kPrefix);
    out.append(user).append("/lobby/").append(roomId);
    return out;
}

std::string joinTopic(std::string_view user, std::string_view roomId)
{
    return roomTopic(user, roomId, "join");
}
std::string startTopic(std::string_view user, std::string_view roomId)
{
    return roomTopic(user, roomId, "start");
}
std::string entryTopic(std::string_view user, std::string_view roomId)
{
    return roomTopic(user, roomId, "entry");
}
std::string logTopic(std::string_view user, std::string_view roomId)
{
    return roomTopic(user, roomId, "log");
}
std::string presenceTopic(std::string_view user, std::string_view roomId)
{
    return roomTopic(user, roomId, "presence");
}

std::string topicOf(TopicKind kind, std::string_view user, std::string_view roomId)
{
    switch (kind) {
    case TopicKind::Lobby:
        return lobbyTopic(user, roomId);
    case TopicKind::Join:
        return joinTopic(user, roomId);
    case TopicKind::Start:
        return startTopic(user, roomId);
    case TopicKind::Entry:
        return entryTopic(user, roomId);
    case TopicKind::Log:
        return logTopic(user, roomId);
    case TopicKind::Presence:
        return presenceTopic(user, roomId);
    }
    return "";
}

std::string lobbySubscription()
{
    return std::string(kPrefix) + "+/lobby/+";
}

std::string roomSubscription(std::string_view roomId)
{
    if (!validRoomId(roomId)) return "";
    std::string out(kPrefix);
    out.append("+/room/").append(roomId).append("/#");
    return out;
}

std::optional<Topic> parseTopic(std::string_view topic)
{
    if (topic.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    const std::vector<std::string_view> parts = levels(topic.substr(kPrefix.size()));
    // The count is tested first, as parts[0] and parts[2] are read from here on.
    if (parts.size() < 3 || !validUser(parts[0])) return std::nullopt;
    Topic out{std::string(parts[0]), std::string(parts[2]), TopicKind::Lobby};
    if (!validRoomId(parts[2])) return std::nullopt;
    // The kind was set to Lobby above, so this form is complete; a room topic needs a fourth
    // level.
    if (parts.size() == 3 && parts[1] == "lobby") return out;
    if (parts.size() != 4 || parts[1] != "room") return std::nullopt;
    static constexpr std::pair<std::string_view, TopicKind> kKinds[] = {{"join", TopicKind::Join},
                                                                        {"start", TopicKind::Start},
                                                                        {"entry", TopicKind::Entry},
                                                                        {"log", TopicKind::Log},
                                                                        {"presence", TopicKind::Presence}};
    for (const auto& [name, kind] : kKinds)
        if (parts[3] == name) {
            out.kind = kind;
            return out;
        }
    return std::nullopt;
}

}  // namespace room
