#pragma once
// The log of a room: the keys that seats answered with at the game's shared
// waits, in order, each entry naming the hash of the one before it (the
// first, the hash of the room's start), so that every machine that holds the
// same log holds the same game. Entries come three ways: taken here
// (append), live from another machine (accept), and from the whole log
// another machine keeps retained on the broker (mergeRetained). Whatever
// comes from elsewhere is checked before it is taken: its form, its place
// in the chain, and that the user it came from answers for its seat.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "room/Messages.h"

namespace room {

// What became of an entry from elsewhere.
enum class Verdict {
    Taken,       // it extends the log and is in it now
    Duplicate,   // the log holds it already, the same bytes: nothing to say
    Malformed,   // not an entry
    TooLarge,    // over kMaxEntryBytes (or a whole log over kMaxLogBytes)
    OutOfOrder,  // a gap after the log's end, or a place the log holds with other bytes
    WrongSeat,   // the user it came from does not answer for its seat
    WrongHash,   // its prev is not the hash of the entry before it (or of this room's start)
};
const char* verdictName(Verdict verdict);

// The most a whole log's text holds: kMaxEntries lines and the first.
constexpr std::size_t kMaxLogBytes = 4u << 20;

// A retained log and the user whose topic it came from.
struct RetainedLog {
    std::string_view text;
    std::string_view user;
};

struct MergeResult {
    std::size_t taken = 0;
    // What stopped the merge, or nullopt when it read the text to its end.
    // A stop at WrongSeat right after the log's end is the usual one: the
    // next entry is another seat's, for its owner's own log to give.
    std::optional<Verdict> stoppedBy;
};

class RoomLog {
public:
    explicit RoomLog(const StartMessage& start);

    const StartMessage& start() const { return start_; }
    // sha256Hex of the start's encoded form: what entry 1 names as prev.
    const std::string& startHash() const { return startHash_; }
    // The user who answers for a seat (1-based): its player, or the
    // creator for the computer's seat and for a seat given to the computer;
    // "" when the start has no such seat.
    std::string ownerOf(int seat) const;
    // The seat may still be given to the computer: a player's, not given yet.
    bool mayBeGiven(int seat) const;
    bool given(int seat) const;

    // The entries in order (entries()[i].seq == i + 1), and the encoded form
    // of each as it was taken (what the next entry's prev hashes).
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<std::string>& encodedEntries() const { return texts_; }
    std::size_t size() const { return entries_.size(); }
    // The hash the next entry names as prev.
    const std::string& lastHash() const;

    // An answer of a seat this machine answers for, taken into the log: the
    // entry to send (its encoded form is encodedEntries().back()). nullopt
    // when the start has no such seat, vk is not 1 to 255, the character is
    // not "" or one printable character, or the log is full. vk
    // kGivenToComputer (no character) gives a seat that mayBeGiven to the
    // computer, from then on the creator's to answer for.
    std::optional<Entry> append(int seat, int vk, const std::string& character, std::uint64_t stateDigest);

    // An entry's text as it came from fromUser's entry topic.
    Verdict accept(std::string_view text, std::string_view fromUser);

    // The whole log, compact, for the retained log topic:
    //   vorra-log 1 STARTHASH
    //   SEAT VK CHARACTER DIGEST     one line an entry, in order (the
    //                                entry's own fields; seq and prev follow
    //                                from the place)
    std::string encode() const;

    // Takes from fromUser's retained log, entry by entry, what extends this
    // log, each entry checked as accept checks it (so only the entries of
    // the seats fromUser answers for are taken past this log's end), and
    // stops at the first that does not extend it. A log of another start is
    // WrongHash; text that is no log, Malformed.
    MergeResult mergeRetained(std::string_view text, std::string_view fromUser);
    // The same over several machines' logs at once, taking from each in turn
    // until none extends this log any further (a joiner's catch-up: each
    // seat's entries come from its owner's log). taken counts them all;
    // stoppedBy is nullopt.
    MergeResult mergeRetained(const std::vector<RetainedLog>& logs);

private:
    // The lines of a retained log after its first, or the verdict that
    // refuses it.
    struct Lines {
        std::vector<std::string_view> lines;
        std::optional<Verdict> refused;
    };
    Lines linesOf(std::string_view text) const;
    // The entry at seq from its compact line, checked as accept checks it.
    Verdict acceptCompact(std::string_view line, std::size_t seq, std::string_view fromUser);
    void take(Entry entry, std::string text);

    StartMessage start_;
    std::string startHash_;
    std::vector<Entry> entries_;
    std::vector<std::string> texts_;
    std::vector<std::string> hashes_;
    // By seat, from 1: given to the computer by an entry of the log.
    std::vector<bool> given_;
};

}  // namespace room
