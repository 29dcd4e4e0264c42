/*
 * Puts arbitrary text through the decoders of the room's messages and through the merging of
 * retained logs, and returns "" or a phrase naming the rule that broke. Text a decoder refuses
 * passes; text it accepts must be exactly what encoding the result gives. The log check merges the
 * text into a small fixed log and then follows the hashes from the start message to the last
 * entry.
 */
#include "testkit/RoomChecks.h"

#include <optional>
#include <string_view>

#include "room/Log.h"
#include "room/Messages.h"
#include "room/Sha256.h"

namespace readers {

namespace {

template <typename Decode> std::string checkDecoder(const std::string& text, Decode decode)
{
    const auto message = decode(text);
    if (!message) return "";
    const std::string again = room::encode(*message);
    if (again != text) return "decoded from a text other than its encoded form";
    // Both sides are optionals, so a refusal the second time counts as a difference too.
    if (decode(again) != message) return "its encoded form decodes to another message";
    return "";
}

// The room of the check: Alice's machine answers for her seat and the
// computer's, Bob's for his.
room::StartMessage fixedStart()
{
    room::StartMessage m;
    m.gameVersion = "5";
    m.rulesDigest = "0123456789abcdef";
    m.seed = {1, 2, 3, 4};
    m.creator = "alice";
    m.seats = {room::StartSeat{false, "alice", "Alice", 0}, room::StartSeat{true, "", "Computer", 0},
               room::StartSeat{false, "bob", "Bob", 1}};
    return m;
}

room::RoomLog fixedLog()
{
    // Built from the same values at each call, so that chainHolds can build another and compare
    // entry by entry.
    room::RoomLog log(fixedStart());
    log.append(1, 'Y', "y", 1);
    log.append(2, 13, "", 2);
    return log;
}

// Expects a log that began as fixedLog(), whose entries must still stand unchanged at its front.
std::string chainHolds(const room::RoomLog& log)
{
    std::string prev = log.startHash();
    for (std::size_t i = 0; i < log.size(); ++i) {
        const room::Entry& entry = log.entries()[i];
        const std::string& text = log.encodedEntries()[i];
        // Places count from 1: the entry at index 0 has seq 1.
        if (entry.seq != static_cast<long long>(i + 1)) return "an entry out of its place";
        if (entry.prev != prev) return "an entry off the chain";
        if (room::decodeEntry(text) != entry || text.size() > room::kMaxEntryBytes) return "an entry held unreadable";
        // The next entry must name the hash of this one's encoded text; the first names the start
        // message's hash.
        prev = room::sha256Hex(text);
    }
    if (prev != log.lastHash()) return "the last hash is not the last entry's";
    const room::RoomLog base = fixedLog();
    for (std::size_t i = 0; i < base.size(); ++i)
        if (log.encodedEntries()[i] != base.encodedEntries()[i]) return "an entry held before was replaced";
    room::RoomLog copy(fixedStart());
    // Offered under both names, since a user's copy yields only entries of that user's seats; each
    // entry must still count once.
    const auto merged = copy.mergeRetained({{log.encode(), "alice"}, {log.encode(), "bob"}});
    if (merged.taken != log.size() || copy.encode() != log.encode()) return "the log written out merges otherwise";
    return "";
}

}  // namespace

std::string checkStartMessage(const std::string& text)
{
    return checkDecoder(text, room::decodeStart);
}
std::string checkJoinRequest(const std::string& text)
{
    return checkDecoder(text, room::decodeJoin);
}
std::string checkPresence(const std::string& text)
{
    return checkDecoder(text, room::decodePresence);
}
std::string checkLobbyEntry(const std::string& text)
{
    return checkDecoder(text, room::decodeLobby);
}
std::string checkEntry(const std::string& text)
{
    return checkDecoder(text, room::decodeEntry);
}

std::string checkRetainedLog(const std::string& text)
{
    // carol holds no seat in fixedStart, so any entry taken from her fails the owner check.
    for (const char* user : {"alice", "bob", "carol"}) {
        room::RoomLog log = fixedLog();
        const std::size_t before = log.size();
        const auto merged = log.mergeRetained(text, user);
        if (log.size() != before + merged.taken) return "the count taken is not what the log grew by";
        for (std::size_t i = before; i < log.size(); ++i)
            if (log.ownerOf(log.entries()[i].seat) != user) return "an entry taken from a user not its seat's";
        if (std::string failure = chainHolds(log); !failure.empty()) return failure;
    }
    room::RoomLog log = fixedLog();
    // Both users offer the text in one merge, so entries of their seats can follow one another,
    // which a single user's copy does not allow.
    log.mergeRetained({{text, "bob"}, {text, "alice"}});
    return chainHolds(log);
}

}  // namespace readers
