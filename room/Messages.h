#pragma once
// The messages of a room, as text: a first line naming the kind and the
// version ("vorra-start 1"), then one "key value" a line, UTF-8, each line
// ending in LF; an entry is one line of its own. Every decoder returns
// nullopt for anything that is not exactly what the encoder writes: a
// missing, unknown or repeated key, a key out of order, a number out of
// range or written otherwise (a sign, a leading zero), a bad user or room
// id, a control character or broken UTF-8 in a name, or a message over its
// bound. So decode(encode(m)) == m, and text that decodes is the encoder's
// own form of what it decodes to (its hash names the message).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace room {

// A name is what a player typed or the computer's name: 1 to kMaxNameBytes
// bytes of UTF-8 with no control character (C0, DEL, C1).
constexpr std::size_t kMaxNameBytes = 256;
// Seats at a game, and voices a seat may name (an index of the voice list).
constexpr int kMaxRoomSeats = 10;
constexpr int kMaxVoice = 255;
// The seed: 4 to 16 words (8 hex digits each).
constexpr std::size_t kMinSeedWords = 4;
constexpr std::size_t kMaxSeedWords = 16;
// A saved game carried in a start message (its bytes, before base64).
constexpr std::size_t kMaxSavedGameBytes = 64 * 1024;
// The longest text of each message.
constexpr std::size_t kMaxStartBytes = 96 * 1024;
constexpr std::size_t kMaxSmallMessageBytes = 1024;  // join, presence, lobby
constexpr std::size_t kMaxEntryBytes = 160;
// The highest sequence number a log takes.
constexpr long long kMaxEntries = 100000;

bool validName(std::string_view name);
// 16 lower-case hex digits: a rules digest or a game state's digest.
bool validDigest(std::string_view digest);

// One seat of the start, in turn order.
struct StartSeat {
    bool computer = false;
    std::string user;  // the player's broker user; "" for the computer
    std::string name;
    int voice = 0;  // the player's voice; 0 for the computer
    bool operator==(const StartSeat&) const = default;
};

// The room's start, retained by the creator: every machine runs the same
// game from it.
struct StartMessage {
    std::string gameVersion;  // 1 to 16 of [0-9a-z.]
    std::string rulesDigest;  // 16 hex
    std::vector<std::uint32_t> seed;
    std::string creator;                 // the creator's user; the computer's seat is answered there
    std::vector<StartSeat> seats;        // 1 to 10, at most one computer
    std::vector<std::string> listeners;  // users, none twice, none holding a seat
    std::string savedGame;               // the saved game's bytes, or "" for a new game
    bool operator==(const StartMessage&) const = default;
};
std::string encode(const StartMessage& message);
std::optional<StartMessage> decodeStart(std::string_view text);

// A player asks for a seat (with a voice) or to listen. Retained at the
// player's join topic.
struct JoinRequest {
    bool listener = false;
    std::string name;
    int voice = 0;  // a seat's voice; 0 for a listener
    bool operator==(const JoinRequest&) const = default;
};
std::string encode(const JoinRequest& message);
std::optional<JoinRequest> decodeJoin(std::string_view text);

// Retained "here"; the last will says "gone".
struct Presence {
    bool here = true;
    std::string name;
    // The room's creator saved the game: the room ends (with here false).
    bool roomEnded = false;
    bool operator==(const Presence&) const = default;
};
std::string encode(const Presence& message);
std::optional<Presence> decodePresence(std::string_view text);

// An open room in the lobby, retained by its creator.
struct LobbyEntry {
    std::string creatorName;
    bool inPlay = false;  // false: open for joining
    int seatsTaken = 0;   // 0 to 10
    bool computerAllowed = false;
    bool operator==(const LobbyEntry&) const = default;
};
std::string encode(const LobbyEntry& message);
std::optional<LobbyEntry> decodeLobby(std::string_view text);

// One answer of a seat at a shared wait: one line of at most kMaxEntryBytes.
struct Entry {
    long long seq = 0;      // 1, 2, 3 ... up to kMaxEntries
    std::string prev;       // sha256Hex of the previous entry's encoded form; of the start's for seq 1
    int seat = 0;           // 1 to 10, in the start's order
    int vk = 0;             // the key's virtual-key code, 1 to 255; kGivenToComputer
    std::string character;  // "" or one printable character (UTF-8)
    std::string digest;     // the game state's digest when the key was taken, 16 hex
    bool operator==(const Entry&) const = default;
};
// An entry's vk that is no key: the room's creator gives the seat, whose
// player left, to the computer (no character).
constexpr int kGivenToComputer = 0;
std::string encode(const Entry& entry);
std::optional<Entry> decodeEntry(std::string_view text);

// Whether the text is "" or one printable character, as an entry carries it.
bool validKeyCharacter(std::string_view character);

// The 16 hex digits of a 64-bit digest (GameState::digest, the rules digest).
std::string digestHex(std::uint64_t digest);

}  // namespace room
