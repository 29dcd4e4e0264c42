#pragma once
// The names of a room on the broker: its id, the users, and the topics, all
// under vorra/1/<user>/ so that the broker's rule "a user writes only
// vorra/1/<its own user>/#" keeps each machine to its own topics. Every id
// and user read from a topic or a message goes through these checks before
// it is used; a topic is only ever built from ids that passed them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace room {

// A room id: 26 characters of lower-case base32 (a-z, 2-7) holding 128
// random bits, the last character's two spare bits zero.
constexpr std::size_t kRoomIdLength = 26;
// A user (the broker's login name) is one topic level of 1 to 32 of
// [a-z0-9_-].
constexpr std::size_t kMaxUserLength = 32;

// The id of a new room from four random words (never from anything typed).
std::string newRoomId(const std::array<std::uint32_t, 4>& random);
// Whether the text is an id newRoomId can make.
bool validRoomId(std::string_view id);
bool validUser(std::string_view user);

// What a topic under vorra/1/<user>/ carries.
enum class TopicKind { Lobby, Join, Start, Entry, Log, Presence };

// The topics. Each returns "" when the user or the room is not valid.
// vorra/1/<user>/lobby/<room>: the retained lobby entry of an open room.
std::string lobbyTopic(std::string_view user, std::string_view roomId);
// vorra/1/<user>/room/<room>/join, start, entry, log, presence.
std::string joinTopic(std::string_view user, std::string_view roomId);
std::string startTopic(std::string_view user, std::string_view roomId);
std::string entryTopic(std::string_view user, std::string_view roomId);
std::string logTopic(std::string_view user, std::string_view roomId);
std::string presenceTopic(std::string_view user, std::string_view roomId);
// The topic of KIND for the user and the room.
std::string topicOf(TopicKind kind, std::string_view user, std::string_view roomId);

// The subscriptions: every open room's lobby entry, and everything of one
// room ("" when the room id is not valid).
std::string lobbySubscription();
std::string roomSubscription(std::string_view roomId);

struct Topic {
    std::string user;
    std::string roomId;
    TopicKind kind = TopicKind::Lobby;
    bool operator==(const Topic&) const = default;
};

// A topic as a client receives it, or nullopt for anything that is not
// exactly one of the topics above with a valid user and room (wildcards,
// empty or extra levels, another prefix).
std::optional<Topic> parseTopic(std::string_view topic);

}  // namespace room
