/*
 * Checks how a room's log grows and what it refuses: through append on the machine itself, through
 * accept for one entry from a named user, and through mergeRetained for the whole log text of
 * another machine. The helpers build logs from one fixed start message, so logs built apart share
 * a start hash and their entries can be passed between them. An entry names the hash of the one
 * before it, so it fits only a log that holds the same history up to that place. After refusals
 * the tests therefore look at the entries or the size as well as at the verdict.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "room/Log.h"
#include "room/Messages.h"
#include "room/Sha256.h"

namespace {

using room::Entry;
using room::RoomLog;
using room::StartMessage;
using room::StartSeat;
using room::Verdict;

// Alice created the room; the computer sits second, so her machine answers
// for it; Carol listens.
StartMessage aStart()
{
    StartMessage m;
    m.gameVersion = "5";
    m.rulesDigest = "0123456789abcdef";
    m.seed = {1, 2, 3, 4};
    m.creator = "alice";
    // The computer's seat has no user of its own; the log answers "alice" for it because she is
    // the creator.
    m.seats = {StartSeat{false, "alice", "Alice", 0}, StartSeat{true, "", "Computer", 0},
               StartSeat{false, "bob", "Bob", 1}};
    m.listeners = {"carol"};
    return m;
}

// Indexed by seat number, which starts at 1, so the first string only fills place 0. The second
// "alice" is the creator answering for the computer in seat 2.
const std::string kUsers[] = {"", "alice", "alice", "bob"};

// Seat after seat, the keys of n answers taken at the machine of each seat.
RoomLog played(int n)
{
    RoomLog log(aStart());
    // Nothing here varies between calls, so a shorter log is an exact prefix of a longer one:
    // played(2) holds the first two entries of played(5), byte for byte. The tests lean on this
    // when they feed one log from another.
    for (int i = 0; i < n; ++i) {
        // Seats go round as 1, 2, 3, 1, 2 and so on, so entry n is for seat (n - 1) % 3 + 1; entry
        // 300 is for seat 3.
        const int seat = i % 3 + 1;
        // Even i gives the Y key with its character, odd i gives Enter (13), which carries no
        // character. The digest differs for each i, so two entries for the same seat and key still
        // differ.
        EXPECT_TRUE(log.append(seat, i % 2 ? 13 : 'Y', i % 2 ? "" : "y", 0x1000u + static_cast<std::uint64_t>(i)));
    }
    return log;
}

// An entry as a machine would send it, for seq with prev.
std::string entryText(long long seq, const std::string& prev, int seat, int vk = 'N')
{
    // The digest is one that played() does not produce, so this text differs from a played entry
    // even at the same seq and seat. That keeps the log from seeing it as a copy of such an entry.
    return room::encode(Entry{seq, prev, seat, vk, "n", "00000000000000aa"});
}

TEST(RoomLog, AppendChainsEachEntryToTheOneBefore)
{
    RoomLog log(aStart());
    EXPECT_EQ(log.startHash(), room::sha256Hex(room::encode(aStart())));
    // With no entries the last hash is the start's hash, so the first entry needs no special case:
    // its prev ties the chain to this room's start message.
    EXPECT_EQ(log.lastHash(), log.startHash());
    const auto first = log.append(1, 'Y', "y", 0xacae70cd483fe5d5ull);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (Entry{1, log.startHash(), 1, 'Y', "y", "acae70cd483fe5d5"}));
    EXPECT_EQ(log.encodedEntries().back(), room::encode(*first));
    const auto second = log.append(2, 13, "", 7);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->seq, 2);
    // The hash is taken over the encoded text of the entry, not over its fields, so a change in
    // the encoding changes the chain.
    EXPECT_EQ(second->prev, room::sha256Hex(room::encode(*first)));
    EXPECT_EQ(log.lastHash(), room::sha256Hex(log.encodedEntries().back()));
    EXPECT_EQ(log.ownerOf(1), "alice");
    EXPECT_EQ(log.ownerOf(2), "alice");
    EXPECT_EQ(log.ownerOf(3), "bob");
    EXPECT_EQ(log.ownerOf(4), "");
    EXPECT_EQ(log.ownerOf(0), "");

    // Refused in turn: seats outside the room's three, vk outside 1 to 255 with and without a
    // character, two characters at once, a control character, and the first byte of a UTF-8 pair
    // without its second. The size below shows that none of them left an entry behind.
    for (const auto& [seat, vk, character] : std::vector<std::tuple<int, int, std::string>>{{0, 'Y', "y"},
                                                                                            {4, 'Y', "y"},
                                                                                            {2, 0, ""},
                                                                                            {1, 0, "y"},
                                                                                            {1, -1, ""},
                                                                                            {1, 256, ""},
                                                                                            {1, 'Y', "yy"},
                                                                                            {1, 13, "\r"},
                                                                                            {1, 'Y', "\xc3"}})
        EXPECT_FALSE(log.append(seat, vk, character, 0)) << seat << " " << vk << " " << character;
    EXPECT_EQ(log.size(), 2u);
}

// A seat is given to the computer by an entry of the creator's: from then on
// the creator answers for it, and its player no more.
TEST(RoomLog, TheCreatorGivesAPlayersSeatToTheComputer)
{
    // Builds a give of seat 3; the caller passes prev and seq so that they fit the log's end and
    // only the sender or the state of the seat decides the verdict.
    const auto given = [](const std::string& prev, long long seq) {
        return room::encode(Entry{seq, prev, 3, room::kGivenToComputer, "", "00000000000000aa"});
    };
    RoomLog log(aStart());
    EXPECT_EQ(log.accept(given(log.lastHash(), 1), "bob"), Verdict::WrongSeat) << "only the creator gives a seat";
    EXPECT_FALSE(log.given(3));
    EXPECT_TRUE(log.mayBeGiven(3));
    EXPECT_FALSE(log.mayBeGiven(2)) << "the computer's own";
    // The same text that Bob was refused is taken from the creator, because the refusal left the
    // last hash as it was.
    EXPECT_EQ(log.accept(given(log.lastHash(), 1), "alice"), Verdict::Taken);
    EXPECT_TRUE(log.given(3));
    EXPECT_EQ(log.ownerOf(3), "alice");
    EXPECT_EQ(log.accept(given(log.lastHash(), 2), "alice"), Verdict::WrongSeat) << "given once";
    EXPECT_EQ(log.accept(entryText(2, log.lastHash(), 3), "bob"), Verdict::WrongSeat) << "Bob's seat is no more his";
    EXPECT_EQ(log.accept(entryText(2, log.lastHash(), 3), "alice"), Verdict::Taken);
    // A machine that catches up from the creator's retained log knows it too.
    RoomLog joiner(aStart());
    // Both entries are for seat 3 and come under Alice's name. The second can be taken only
    // because the first has already moved the seat to her while the merge runs, so the lines have
    // to be applied one at a time and in order.
    EXPECT_EQ(joiner.mergeRetained(log.encode(), "alice").taken, 2u);
    EXPECT_TRUE(joiner.given(3));
    // A give carries no character, and no key is vk 0.
    EXPECT_FALSE(room::decodeEntry(room::encode(Entry{1, log.startHash(), 3, 0, "n", "00000000000000aa"})));
}

// The cases also fix the order of the checks: size comes before form, a copy of a held entry is
// known before the sender is looked at, and a wrong place is told before a wrong seat.
TEST(RoomLog, EachVerdict)
{
    const RoomLog alices = played(4);
    const std::vector<std::string>& sent = alices.encodedEntries();
    RoomLog log(aStart());

    EXPECT_EQ(log.accept(sent[0], "alice"), Verdict::Taken);
    EXPECT_EQ(log.accept(sent[0], "alice"), Verdict::Duplicate);
    EXPECT_EQ(log.accept(sent[0], "bob"), Verdict::Duplicate) << "a copy of what is held is no news";
    EXPECT_EQ(log.accept("vorra-entry 1", "alice"), Verdict::Malformed);
    EXPECT_EQ(log.accept(room::encode(room::Presence{true, "Alice"}), "alice"), Verdict::Malformed);
    // A start message is no entry either, but it is longer than kMaxEntryBytes, and the size is
    // judged before the text is parsed.
    EXPECT_EQ(log.accept(room::encode(aStart()), "alice"), Verdict::TooLarge);
    EXPECT_EQ(log.accept(sent[1] + "\n", "alice"), Verdict::Malformed);
    EXPECT_EQ(log.accept(sent[1] + std::string(room::kMaxEntryBytes, ' '), "alice"), Verdict::TooLarge);
    // One entry is held, so the next must have seq 2; sent[2] has seq 3.
    EXPECT_EQ(log.accept(sent[2], "bob"), Verdict::OutOfOrder) << "a gap";
    // Seq 1 is held, but with another key and digest, so this is not a duplicate.
    EXPECT_EQ(log.accept(entryText(1, log.startHash(), 1), "alice"), Verdict::OutOfOrder) << "a held place";
    // This is not sent[1], so from here on the log has a history of its own, and the later texts
    // take their prev from log.lastHash().
    EXPECT_EQ(log.accept(entryText(2, log.lastHash(), 2), "alice"), Verdict::Taken);
    EXPECT_EQ(log.accept(entryText(3, log.lastHash(), 3), "alice"), Verdict::WrongSeat) << "Alice for Bob";
    EXPECT_EQ(log.accept(entryText(3, log.lastHash(), 2), "bob"), Verdict::WrongSeat) << "Bob for the computer";
    EXPECT_EQ(log.accept(entryText(3, log.lastHash(), 1), "carol"), Verdict::WrongSeat) << "a listener";
    // Seat 4 is well formed, as an entry may name seats up to 10, so it is refused for this room
    // and not as malformed.
    EXPECT_EQ(log.accept(entryText(3, log.lastHash(), 4), "bob"), Verdict::WrongSeat) << "a seat the room has not";
    EXPECT_EQ(log.accept(entryText(3, log.lastHash(), 3), ""), Verdict::WrongSeat);
    EXPECT_EQ(log.accept(entryText(3, log.lastHash(), 3), "bob/+"), Verdict::WrongSeat);
    // The start hash was the right prev for entry 1 only; a hash from earlier in the same chain is
    // no better than an invented one.
    EXPECT_EQ(log.accept(entryText(3, log.startHash(), 3), "bob"), Verdict::WrongHash);
    EXPECT_EQ(log.accept(entryText(3, std::string(64, '0'), 3), "bob"), Verdict::WrongHash);
    EXPECT_EQ(log.size(), 2u) << "nothing refused was taken";
    EXPECT_EQ(log.accept(entryText(3, log.lastHash(), 3), "bob"), Verdict::Taken);
}

TEST(RoomLog, AForgedEntryForAnotherUsersSeat)
{
    // Bob sends, in Alice's place, what Alice would: the chain is right, the
    // seat is not his.
    const RoomLog alices = played(1);
    RoomLog log(aStart());
    const std::string forged = entryText(1, log.startHash(), 1, 'Y');
    EXPECT_EQ(log.accept(forged, "bob"), Verdict::WrongSeat);
    EXPECT_EQ(log.accept(alices.encodedEntries()[0], "alice"), Verdict::Taken);
    // Entry 1 is now held with other bytes, so the place is refused before the question of whose
    // seat it is comes up.
    EXPECT_EQ(log.accept(forged, "bob"), Verdict::OutOfOrder);
    EXPECT_EQ(log.entries(), alices.entries());
}

TEST(RoomLog, AReorderedPairIsTakenInOrder)
{
    const RoomLog source = played(3);
    const std::vector<std::string>& sent = source.encodedEntries();
    RoomLog log(aStart());
    EXPECT_EQ(log.accept(sent[0], "alice"), Verdict::Taken);
    // A refused entry is not kept for later: the size still stands at 1, and sent[2] has to be
    // handed in again once sent[1] has filled the gap.
    EXPECT_EQ(log.accept(sent[2], "bob"), Verdict::OutOfOrder);
    EXPECT_EQ(log.accept(sent[1], "alice"), Verdict::Taken);
    EXPECT_EQ(log.accept(sent[2], "bob"), Verdict::Taken);
    EXPECT_EQ(log.entries(), source.entries());
}

TEST(RoomLog, ATamperedMiddleEntryBreaksTheChain)
{
    const RoomLog source = played(6);
    const std::vector<std::string>& sent = source.encodedEntries();
    RoomLog log(aStart());
    for (int i = 0; i < 2; ++i) ASSERT_EQ(log.accept(sent[i], kUsers[i % 3 + 1]), Verdict::Taken);
    // Entry 3 (Bob's) with another key: its own prev still holds, so it
    // reads as Bob's answer, but every entry after names the real one.
    Entry tampered = source.entries()[2];
    // Only the key and its character change; seq, seat and prev stay as they were, which is why
    // accept cannot tell this from a true answer.
    tampered.vk = 'N';
    tampered.character = "n";
    ASSERT_EQ(log.accept(room::encode(tampered), "bob"), Verdict::Taken);
    // sent[3] has the next seq but names the hash of the real entry 3. sent[4] and sent[5] do not
    // get that far, since their seq 5 and 6 leave a gap after 3.
    for (int i = 3; i < 6; ++i) EXPECT_NE(log.accept(sent[i], kUsers[i % 3 + 1]), Verdict::Taken) << i;
    EXPECT_EQ(log.accept(sent[3], "alice"), Verdict::WrongHash);
    EXPECT_EQ(log.size(), 3u);
}

TEST(RoomLog, EncodedOneLineAnEntry)
{
    const RoomLog log = played(2);
    // A line holds seat, vk, character and digest: 'Y' is 89, "y" is 79 in hex, and "-" stands for
    // no character. Seq and prev are not written, since the place of the line and the chain from
    // the start hash give them back.
    EXPECT_EQ(log.encode(), "vorra-log 1 " + log.startHash() + "\n1 89 79 0000000000001000\n2 13 - 0000000000001001\n");
    EXPECT_EQ(RoomLog(aStart()).encode(), "vorra-log 1 " + log.startHash() + "\n");
}

TEST(MergeRetained, ShorterLongerAndForked)
{
    const RoomLog bobs = played(5);  // entries 1, 2 Alice's; 3 Bob's; 4, 5 Alice's
    RoomLog log(aStart());
    for (int i = 0; i < 2; ++i) ASSERT_EQ(log.accept(bobs.encodedEntries()[i], "alice"), Verdict::Taken);

    // Shorter than this log and the same: nothing to take, nothing wrong.
    RoomLog shorter = played(1);
    auto merged = log.mergeRetained(shorter.encode(), "alice");
    // Entries already held are passed over: they neither count as taken nor stop the merge.
    EXPECT_EQ(merged.taken, 0u);
    EXPECT_FALSE(merged.stoppedBy);

    // Longer: Bob's own entry is taken; Alice's after it are hers to give.
    merged = log.mergeRetained(bobs.encode(), "bob");
    // Entry 3 is for Bob's seat and goes in; entry 4 is for seat 1 and stops the merge. What was
    // taken before the stop stays.
    EXPECT_EQ(merged.taken, 1u);
    EXPECT_EQ(merged.stoppedBy, Verdict::WrongSeat);
    EXPECT_EQ(log.size(), 3u);
    merged = log.mergeRetained(bobs.encode(), "alice");
    EXPECT_EQ(merged.taken, 2u);
    EXPECT_FALSE(merged.stoppedBy);
    EXPECT_EQ(log.entries(), bobs.entries());
    EXPECT_EQ(log.encode(), bobs.encode());

    // Forked: entry 2 other than this log's, and everything after.
    RoomLog fork(aStart());
    // This first entry equals the one played() makes, so the two logs part only at entry 2, where
    // this one has N instead of Enter.
    fork.append(1, 'Y', "y", 0x1000);
    fork.append(2, 'N', "n", 0x1001);
    fork.append(3, 'Y', "y", 0x1002);
    fork.append(1, 'Y', "y", 0x1003);
    merged = log.mergeRetained(fork.encode(), "alice");
    EXPECT_EQ(merged.taken, 0u);
    EXPECT_EQ(merged.stoppedBy, Verdict::OutOfOrder);
    EXPECT_EQ(log.entries(), bobs.entries());

    // Whole logs that are no log of this room.
    StartMessage other = aStart();
    // Another seed gives another start hash, and the hash in the first line decides: the log is
    // refused although it has no entries.
    other.seed = {5, 6, 7, 8};
    const RoomLog others(other);
    const std::string text = bobs.encode();
    const std::vector<std::pair<const char*, std::pair<std::string, Verdict>>> refused = {
        {"another room's", {others.encode(), Verdict::WrongHash}},
        {"empty", {"", Verdict::Malformed}},
        {"no final LF", {text.substr(0, text.size() - 1), Verdict::Malformed}},
        {"another first line", {"vorra-log 2" + text.substr(11), Verdict::Malformed}},
        {"a short hash", {"vorra-log 1 abc\n", Verdict::Malformed}},
        {"huge", {text + std::string(room::kMaxLogBytes, '\n'), Verdict::TooLarge}},
    };
    for (const auto& [what, textAndVerdict] : refused) {
        merged = log.mergeRetained(textAndVerdict.first, "alice");
        EXPECT_EQ(merged.taken, 0u) << what;
        EXPECT_EQ(merged.stoppedBy, textAndVerdict.second) << what;
    }
    EXPECT_EQ(log.entries(), bobs.entries());
}

TEST(MergeRetained, HostileLinesStopIt)
{
    const RoomLog alices = played(2);
    // The first line is right for this room, so whatever stops the merge is the line after it.
    const std::string head = "vorra-log 1 " + alices.startHash() + "\n";
    // Texts with a NUL are given their length, as they would otherwise end there. The NUL line is
    // split in two literals because "\0" followed by more zeros would be read as one octal escape;
    // 25 counts the bytes of both parts.
    const std::vector<std::pair<const char*, std::string>> lines = {
        {"an empty line", "\n"},
        {"a seat 11", "11 89 79 0000000000001000\n"},
        {"vk 0", "1 0 79 0000000000001000\n"},
        {"a control character", "1 89 7 0000000000001000\n"},
        {"a NUL", std::string("1 89 79 00000000\0"
                              "0001000\n",
                              25)},
        {"CR LF", "1 89 79 0000000000001000\r\n"},
        {"a full entry", alices.encodedEntries()[0] + "\n"},
        {"a field more", "1 89 79 0000000000001000 1\n"},
        {"a line too long", std::string(400, '1') + "\n"},
        {"binary", std::string("\xff\xfe\x00\x01\n", 5)},
    };
    for (const auto& [what, line] : lines) {
        RoomLog log(aStart());
        // The line after the bad one would be a good first entry from Alice, who answers for seat
        // 2. Taking none shows that a merge stops at a bad line and does not skip it.
        const auto merged = log.mergeRetained(head + line + "2 13 - 0000000000001001\n", "alice");
        EXPECT_EQ(merged.taken, 0u) << what;
        EXPECT_TRUE(merged.stoppedBy == Verdict::Malformed || merged.stoppedBy == Verdict::TooLarge) << what;
        EXPECT_EQ(log.size(), 0u) << what;
    }
}

TEST(MergeRetained, AJoinerCatchesUpFromEveryMachinesLog)
{
    // Alice's machine is a few entries behind Bob's: the joiner takes each
    // seat's entries from its owner's log, whatever order they come in.
    const RoomLog whole = played(300);
    RoomLog alices = played(298);
    // A line is at most 25 bytes here: seat 1, vk 2, character 2, digest 16, three blanks and the
    // LF. The first line is 77, so 26 an entry and 80 more bounds the text at the end of this
    // test.
    const std::string bobsText = whole.encode();
    const std::string alicesText = alices.encode();
    const std::string forgery = [&] {
        RoomLog forged(aStart());
        // The start hash is the right one and the line is well formed; it fails only because Bob's
        // log offers an entry for Alice's seat.
        forged.append(1, 'N', "n", 9);
        return forged.encode();
    }();
    RoomLog joiner(aStart());
    // Bob's log can give nothing until Alice's has given entries 1 and 2, and hers then waits for
    // his entry 3. The merge has to come back to the logs as long as one of them still yields an
    // entry; one pass in this order would end early.
    const auto merged = joiner.mergeRetained(std::vector<room::RetainedLog>{
        {forgery, "bob"}, {bobsText, "bob"}, {"vorra-log 1 nonsense\n", "carol"}, {alicesText, "alice"}});
    EXPECT_EQ(merged.taken, 298u) << "299, the computer's, is not in Alice's log yet, and Bob's 300 follows it";
    // Refused logs among several do not show here, though Carol's is malformed and the forgery is
    // for another's seat.
    EXPECT_FALSE(merged.stoppedBy);
    EXPECT_EQ(joiner.encode(), alicesText);

    // A whole game of four seats is a few hundred entries, all in one
    // retained message of a few kilobytes.
    EXPECT_LT(bobsText.size(), 300u * 26 + 80);
}

}  // namespace
