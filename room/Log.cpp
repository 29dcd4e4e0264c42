/*
 * Keeps a room's entries as a hash chain in three parallel vectors: the decoded entry, its exact
 * text and that text's hash, all at index seq - 1. Local answers come through append and foreign
 * ones through accept, and both end in take, the one place where the log grows. Retained logs
 * leave out seq and prev, so merging rebuilds each full entry from its place and this log's own
 * hashes, then hands it to accept like a live one.
 */
#include "room/Log.h"

#include "room/Names.h"
#include "room/Sha256.h"

namespace room {

namespace {

// The trailing space belongs to it, so the start's hash follows directly.
constexpr std::string_view kLogFirstWords = "vorra-log 1 ";

// The part of an entry's encoded form after its seq and prev: the seat, the
// key and the digest, all a retained log keeps of it.
std::string_view compactOf(std::string_view text)
{
    // Four spaces end the words vorra-entry, 1, SEQ and PREV, so the rest begins at SEAT. The text
    // must be an encoded entry; otherwise a missing space would start the search over from 0.
    std::size_t at = 0;
    for (int spaces = 0; spaces < 4; ++spaces) at = text.find(' ', at) + 1;
    return text.substr(at);
}

// Must give byte for byte what encode(Entry) writes, since the result is hashed and compared with
// the stored texts.
std::string fullEntry(std::size_t seq, std::string_view prev, std::string_view compact)
{
    std::string text = "vorra-entry 1 " + std::to_string(seq) + " ";
    text.append(prev).append(" ").append(compact);
    return text;
}

}  // namespace

const char* verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Taken:
        return "taken";
    case Verdict::Duplicate:
        return "duplicate";
    case Verdict::Malformed:
        return "malformed";
    case Verdict::TooLarge:
        return "too large";
    case Verdict::OutOfOrder:
        return "out of order";
    case Verdict::WrongSeat:
        return "wrong seat";
    case Verdict::WrongHash:
        return "wrong hash";
    }
    return "?";
}

// room::encode is named in full because the member encode() hides it. given_ has one place more
// than there are seats, so that a seat's number is its index and place 0 stays unused.
RoomLog::RoomLog(const StartMessage& start)
    : start_(start), startHash_(sha256Hex(room::encode(start))), given_(start.seats.size() + 1, false)
{
}

std::string RoomLog::ownerOf(int seat) const
{
    if (seat < 1 || seat > static_cast<int>(start_.seats.size())) return "";
    const StartSeat& s = start_.seats[static_cast<std::size_t>(seat - 1)];
    // The condition is the whole "computer or given": either one makes the creator answer for the
    // seat.
    return s.computer || given(seat) ? start_.creator : s.user;
}

bool RoomLog::given(int seat) const
{
    return seat >= 1 && seat < static_cast<int>(given_.size()) && given_[static_cast<std::size_t>(seat)];
}

bool RoomLog::mayBeGiven(int seat) const
{
    return seat >= 1 && seat <= static_cast<int>(start_.seats.size()) &&
           !start_.seats[static_cast<std::size_t>(seat - 1)].computer && !given(seat);
}

const std::string& RoomLog::lastHash() const
{
    return hashes_.empty() ? startHash_ : hashes_.back();
}

// Callers have done all the checks. The text is hashed before it is moved away, and the three
// vectors grow together, which keeps seq - 1 a valid index into each.
void RoomLog::take(Entry entry, std::string text)
{
    if (entry.vk == kGivenToComputer) given_[static_cast<std::size_t>(entry.seat)] = true;
    hashes_.push_back(sha256Hex(text));
    texts_.push_back(std::move(text));
    entries_.push_back(std::move(entry));
}

std::optional<Entry> RoomLog::append(int seat, int vk, const std::string& character, std::uint64_t stateDigest)
{
    const bool givesSeat = vk == kGivenToComputer;
    // Only the existence of an owner is checked, not who it is: the caller must ask only for seats
    // its own machine answers for. The limit on entries matches the highest seq that decodeEntry
    // reads.
    if (ownerOf(seat).empty() || (givesSeat && (!mayBeGiven(seat) || !character.empty())) || vk < 0 || vk > 255 ||
        !validKeyCharacter(character) || entries_.size() >= static_cast<std::size_t>(kMaxEntries))
        return std::nullopt;
    Entry entry{static_cast<long long>(entries_.size() + 1), lastHash(), seat, vk, character, digestHex(stateDigest)};
    std::string text = room::encode(entry);
    take(entry, std::move(text));
    return entry;
}

Verdict RoomLog::accept(std::string_view text, std::string_view fromUser)
{
    if (text.size() > kMaxEntryBytes) return Verdict::TooLarge;
    auto entry = decodeEntry(text);
    if (!entry) return Verdict::Malformed;
    const auto seq = static_cast<std::size_t>(entry->seq);
    // Held places are settled before any check of the sender, because every machine's log repeats
    // entries of other users' seats. decodeEntry lets no seq below 1 through, so seq - 1 does not
    // wrap.
    if (seq <= entries_.size()) return texts_[seq - 1] == text ? Verdict::Duplicate : Verdict::OutOfOrder;
    // Only the creator gives a seat to the computer, and only a player's
    // seat not given yet.
    const bool givesSeat = entry->vk == kGivenToComputer;
    if (givesSeat && (!mayBeGiven(entry->seat) || fromUser != start_.creator)) return Verdict::WrongSeat;
    if (!validUser(fromUser) || (!givesSeat && ownerOf(entry->seat) != fromUser)) return Verdict::WrongSeat;
    // Comes after the seat checks: an entry that is both from the wrong user and past a gap is
    // WrongSeat. It also comes before the hash check, which acceptCompact relies on.
    if (seq != entries_.size() + 1) return Verdict::OutOfOrder;
    if (entry->prev != lastHash()) return Verdict::WrongHash;
    take(std::move(*entry), std::string(text));
    return Verdict::Taken;
}

std::string RoomLog::encode() const
{
    std::string out(kLogFirstWords);
    out.append(startHash_).append("\n");
    for (const std::string& text : texts_) out.append(compactOf(text)).append("\n");
    return out;
}

RoomLog::Lines RoomLog::linesOf(std::string_view text) const
{
    Lines out;
    if (text.size() > kMaxLogBytes) {
        out.refused = Verdict::TooLarge;
        return out;
    }
    const std::size_t firstEnd = text.find('\n');
    // A last LF is required so that each search for a line's end below finds one.
    if (firstEnd == std::string_view::npos || text.back() != '\n') {
        out.refused = Verdict::Malformed;
        return out;
    }
    const std::string_view first = text.substr(0, firstEnd);
    // The min keeps substr from throwing when the first line is shorter than the fixed words.
    const std::string_view hash = first.substr(std::min(first.size(), kLogFirstWords.size()));
    if (first.substr(0, kLogFirstWords.size()) != kLogFirstWords || hash.size() != 64 ||
        hash.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        out.refused = Verdict::Malformed;
        return out;
    }
    if (hash != startHash_) {
        out.refused = Verdict::WrongHash;
        return out;
    }
    for (std::size_t start = firstEnd + 1; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        // The lines are views into the caller's text, which must outlive them. A log with only its
        // first line gives no lines and is not refused.
        out.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

Verdict RoomLog::acceptCompact(std::string_view line, std::size_t seq, std::string_view fromUser)
{
    // A line longer than any entry's fields is refused before it is copied.
    if (line.size() > kMaxEntryBytes) return Verdict::TooLarge;
    // With 3 entries held, seq 4 gets hashes_[2], the third entry's hash. Past a gap there is no
    // such hash; lastHash() only fills the place, since accept refuses the entry before comparing
    // it. As prev is always our own, a log that differs from ours shows as OutOfOrder, not
    // WrongHash.
    const std::string_view prev = seq <= entries_.size() + 1 ? (seq == 1 ? startHash_ : hashes_[seq - 2]) : lastHash();
    return accept(fullEntry(seq, prev, line), fromUser);
}

MergeResult RoomLog::mergeRetained(std::string_view text, std::string_view fromUser)
{
    MergeResult result;
    const Lines log = linesOf(text);
    if (log.refused) {
        result.stoppedBy = log.refused;
        return result;
    }
    for (std::size_t i = 0; i < log.lines.size(); ++i) {
        const Verdict verdict = acceptCompact(log.lines[i], i + 1, fromUser);
        if (verdict == Verdict::Taken) {
            ++result.taken;
        } else if (verdict != Verdict::Duplicate) {
            result.stoppedBy = verdict;
            break;
        }
    }
    return result;
}

MergeResult RoomLog::mergeRetained(const std::vector<RetainedLog>& logs)
{
    struct Cursor {
        Lines log;
        std::string_view user;
        std::size_t next = 0;
        bool done = false;
    };
    std::vector<Cursor> cursors;
    for (const RetainedLog& retained : logs) {
        Cursor cursor{linesOf(retained.text), retained.user};
        cursor.done = cursor.log.refused.has_value();
        cursors.push_back(std::move(cursor));
    }
    // Each log is read once from its start to its end: a log waits at an
    // entry of another seat until the log has grown past it, and leaves off
    // at anything else that does not extend it.
    MergeResult result;
    // Say seats 1 and 2 alternate. Log A gives entry 1 and waits at 2; log B passes 1 as a
    // duplicate, gives 2 and waits at 3; the next round begins with A again. A round that takes
    // nothing ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (Cursor& cursor : cursors) {
            while (!cursor.done && cursor.next < cursor.log.lines.size()) {
                // next counts from 0, so next == entries_.size() below means the entry right after
                // the log's end, which another log may still supply.
                const Verdict verdict = acceptCompact(cursor.log.lines[cursor.next], cursor.next + 1, cursor.user);
                if (verdict == Verdict::Taken) {
                    ++result.taken;
                    grew = true;
                } else if (verdict == Verdict::WrongSeat && cursor.next == entries_.size()) {
                    break;
                } else if (verdict != Verdict::Duplicate) {
                    cursor.done = true;
                    break;
                }
                ++cursor.next;
            }
        }
    }
    return result;
}

}  // namespace room
