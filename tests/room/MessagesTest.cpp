/*
 * Fixes the exact text of the room's messages and checks that the decoders accept that form and
 * refuse near misses of it. The round trip tests encode a value, compare the text in places, and
 * decode it back to an equal value. The refusal tests start from the encoder's own text and spoil
 * it in one place, so a refusal can be traced to that change. The strictness matters most for
 * starts and entries, whose text is hashed into the log's chain: two spellings of one value would
 * have two hashes.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "room/Messages.h"
#include "room/Sha256.h"

namespace {

using room::Entry;
using room::JoinRequest;
using room::LobbyEntry;
using room::Presence;
using room::StartMessage;
using room::StartSeat;

// The values are picked for what the encoding could lose: seed words with leading zeros, users
// with "_" and "-", and a name with two blanks together, a letter beyond ASCII and a blank at its
// end.
StartMessage aStart()
{
    StartMessage m;
    m.gameVersion = "5";
    m.rulesDigest = "0123456789abcdef";
    // The word 1 must be written as 00000001. Without the padding to eight digits the words could
    // not be told apart again, as nothing stands between them.
    m.seed = {0xdeadbeefu, 0x00000001u, 0x80000000u, 0x12345678u};
    m.creator = "alice";
    m.seats = {StartSeat{false, "alice", "Alice", 3}, StartSeat{true, "", "The computer", 0},
               StartSeat{false, "bob_2", "Bob  Ünal ", 0}};
    m.listeners = {"carol", "dave-4"};
    return m;
}

Entry anEntry()
{
    // Seq 1 with the start's hash as prev is what a first entry looks like in a log of this start.
    return Entry{1, room::sha256Hex(room::encode(aStart())), 2, 89, "y", "00ff00ff00ff00ff"};
}

TEST(StartMessage, TheTextAndItsRoundTrip)
{
    const StartMessage m = aStart();
    // The name is the last thing on a seat line, so it may hold blanks and still be read back
    // whole. The computer's line has neither user nor voice, and without a saved game there is no
    // line for one.
    EXPECT_EQ(room::encode(m), "vorra-start 1\n"
                               "game 5\n"
                               "rules 0123456789abcdef\n"
                               "seed deadbeef000000018000000012345678\n"
                               "creator alice\n"
                               "seat1 player alice 3 Alice\n"
                               "seat2 computer The computer\n"
                               "seat3 player bob_2 0 Bob  Ünal \n"
                               "listeners carol dave-4\n");
    EXPECT_EQ(room::decodeStart(room::encode(m)), m);

    // A start without listeners has to come back too, and 16 words is the longest seed: the
    // refusals below include one of 17.
    StartMessage saved = m;
    saved.listeners.clear();
    saved.seed.assign(16, 0xffffffffu);
    // Every byte value, and every length of tail that base64 pads.
    for (int n = 1; n <= 260; n += 1) {
        saved.savedGame.clear();
        // As 7 is odd, i * 7 runs through the 256 byte values once before it repeats; i = 37 gives
        // 259, which is byte 3. The lengths leave remainders of 0, 1 and 2 when divided by 3, so
        // base64 ends with no, two and one "=".
        for (int i = 0; i < n; ++i) saved.savedGame += static_cast<char>(i * 7);
        EXPECT_EQ(room::decodeStart(room::encode(saved)), saved) << n;
    }
    // The limits are met together here: the saved game, ten seats, the name's bytes and the voice.
    // One user may hold several seats, as all ten belong to "u".
    saved.savedGame.assign(room::kMaxSavedGameBytes, '\0');
    saved.seats.assign(10, StartSeat{false, "u", std::string(room::kMaxNameBytes, 'n'), room::kMaxVoice});
    EXPECT_EQ(room::decodeStart(room::encode(saved)), saved) << "the largest start";
}

TEST(SmallMessages, RoundTrips)
{
    // The listener has voice 0 because a listener's text has no voice line that could carry
    // another.
    for (const JoinRequest& m : {JoinRequest{false, "Bob", 7}, JoinRequest{true, "Carol the listener", 0}})
        EXPECT_EQ(room::decodeJoin(room::encode(m)), m);
    EXPECT_EQ(room::encode(JoinRequest{false, "Bob", 7}), "vorra-join 1\nwant seat\nname Bob\nvoice 7\n");
    EXPECT_EQ(room::encode(JoinRequest{true, "Carol", 0}), "vorra-join 1\nwant listen\nname Carol\n");
    for (const Presence& m : {Presence{true, "Bob"}, Presence{false, "Bob"}, Presence{false, "Ann", true}})
        EXPECT_EQ(room::decodePresence(room::encode(m)), m);
    EXPECT_EQ(room::encode(Presence{false, "Bob"}), "vorra-presence 1\nstate gone\nname Bob\n");
    // 0 and 10 are the ends of the range for seats; -1 and 11 are refused below.
    for (const LobbyEntry& m : {LobbyEntry{"Alice", false, 0, true}, LobbyEntry{"Alice", true, 10, false}})
        EXPECT_EQ(room::decodeLobby(room::encode(m)), m);
    EXPECT_EQ(room::encode(LobbyEntry{"Alice", true, 3, true}),
              "vorra-lobby 1\ncreator Alice\nstate in-play\nseats 3\ncomputer yes\n");
}

TEST(Entry, OneLineWithinItsBound)
{
    const Entry e = anEntry();
    // The character travels as its code point in hex, so "y" is 79, while seat and vk are decimal.
    EXPECT_EQ(room::encode(e), "vorra-entry 1 1 " + e.prev + " 2 89 79 00ff00ff00ff00ff");
    EXPECT_EQ(room::decodeEntry(room::encode(e)), e);
    // The fields are at their widest: the last seq, seat 10, vk 255, and U+10FFFF, which is four
    // bytes of UTF-8 and six hex digits in the text.
    Entry longest{room::kMaxEntries, std::string(64, 'f'), 10, 255, "\xf4\x8f\xbf\xbf", "ffffffffffffffff"};
    // An entry longer than the bound is refused by the log as too large, so a field that grows
    // must take kMaxEntryBytes with it.
    EXPECT_LE(room::encode(longest).size(), room::kMaxEntryBytes);
    EXPECT_EQ(room::decodeEntry(room::encode(longest)), longest);
    // No character must stay distinct from a blank, and a blank cannot be written as itself,
    // because blanks part the fields. The third is one character of two bytes.
    for (const std::string& character : {std::string(), std::string(" "), std::string("\xc3\xa9"), std::string("~")}) {
        Entry other = e;
        other.character = character;
        EXPECT_EQ(room::decodeEntry(room::encode(other)), other) << character;
    }
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is changed, so the callers pass enough of the text around it to hit the
    // right one.
    const std::size_t at = text.find(from);
    // A pattern that is not there fails the test; otherwise a case could go through with its text
    // unspoiled.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each decoder, on text that is its own encoder's form but for one change.
TEST(Decoders, RefuseMalformedAndHostileInput)
{
    const std::string start = room::encode(aStart());
    // Ends before the creator line, so that the case without seats can be put together from it.
    const std::string prefix = "vorra-start 1\ngame 5\nrules 0123456789abcdef\nseed deadbeef000000018000000012345678\n";
    const std::string computer = "seat2 computer The computer\n";
    StartMessage withSaved = aStart();
    // Four bytes leave one over after a group of three, so the text ends in two "=", which the
    // cases on padding need.
    withSaved.savedGame = "\x01\x02\x03\x04";
    const std::string saved = room::encode(withSaved);  // ... saved AQIDBA==
    // Literals are split after some hex escapes because an escape takes in the hex digits that
    // follow: "\x85ce" would not be byte 85 and then "ce". Texts with a NUL are given their
    // length. In the case of stray bits, AQIDBB== would give the same four bytes as AQIDBA==, with
    // spare bits that are not zero; refusing it leaves one text for one value.
    const std::vector<std::pair<const char*, std::string>> starts = {
        {"empty", ""},
        {"no final LF", start.substr(0, start.size() - 1)},
        {"CR LF", replaced(start, "game 5\n", "game 5\r\n")},
        {"another version", replaced(start, "vorra-start 1", "vorra-start 2")},
        {"another kind", replaced(start, "vorra-start 1", "vorra-join 1")},
        {"an empty line", replaced(start, "game 5\n", "game 5\n\n")},
        {"a key with no value", replaced(start, "game 5\n", "game\n")},
        {"an empty value", replaced(start, "game 5\n", "game \n")},
        {"an unknown key", replaced(start, "creator alice\n", "creator alice\ncolour red\n")},
        {"a key repeated", replaced(start, "creator alice\n", "creator alice\ncreator alice\n")},
        {"keys out of order", replaced(start, "game 5\nrules 0123456789abcdef\n", "rules 0123456789abcdef\ngame 5\n")},
        {"a key missing", replaced(start, "creator alice\n", "")},
        {"rules in capitals", replaced(start, "0123456789abcdef", "0123456789ABCDEF")},
        {"rules short", replaced(start, "0123456789abcdef", "0123456789abcde")},
        {"a short seed", replaced(start, "deadbeef000000018000000012345678", "deadbeef0000000180000000")},
        {"a seed of a part word",
         replaced(start, "deadbeef000000018000000012345678", "deadbeef0000000180000000123456789")},
        {"a seed not hex", replaced(start, "deadbeef", "deadbeeg")},
        {"a seed of 17 words", replaced(start, "deadbeef000000018000000012345678", std::string(8 * 17, '0'))},
        {"a creator with a slash", replaced(start, "creator alice", "creator al/ice")},
        {"a creator wildcard", replaced(start, "creator alice", "creator +")},
        {"a creator with #", replaced(start, "creator alice", "creator #")},
        {"a seat user wildcard", replaced(start, "player alice 3", "player # 3")},
        {"a seat user with a slash", replaced(start, "player alice 3", "player a/b 3")},
        {"a seat user of capitals", replaced(start, "player alice 3", "player Alice 3")},
        {"a NUL in a name", replaced(start, "Alice\n", std::string("Al\0ce\n", 6))},
        {"a tab in a name", replaced(start, "Alice\n", "Al\tce\n")},
        {"an escape in a name", replaced(start, "Alice\n", "Al\x1b[2Jce\n")},
        {"a C1 control in a name", replaced(start, "Alice\n",
                                            "Al\xc2\x85"
                                            "ce\n")},
        {"DEL in a name", replaced(start, "Alice\n",
                                   "Al\x7f"
                                   "ce\n")},
        {"broken UTF-8 in a name", replaced(start, "Alice\n",
                                            "Al\xc3"
                                            "ce\n")},
        {"an overlong form", replaced(start, "Alice\n",
                                      "Al\xc0\xaf"
                                      "ce\n")},
        {"a name too long", replaced(start, "Alice\n", std::string(room::kMaxNameBytes + 1, 'a') + "\n")},
        {"a seat without a name", replaced(start, "player alice 3 Alice", "player alice 3")},
        {"a computer without a name", replaced(start, "computer The computer", "computer")},
        {"a seat of another kind", replaced(start, "seat2 computer", "seat2 robot")},
        {"a voice out of range", replaced(start, "player alice 3", "player alice 256")},
        {"a negative voice", replaced(start, "player alice 3", "player alice -1")},
        {"a voice with a leading zero", replaced(start, "player alice 3", "player alice 03")},
        {"a huge voice", replaced(start, "player alice 3", "player alice 99999999999999999999")},
        {"seats numbered with a gap", replaced(start, "seat3 ", "seat4 ")},
        {"seats from 0", replaced(start, "seat1 ", "seat0 ")},
        {"no seat", prefix + "creator alice\n"},
        {"two computers", replaced(start, computer, computer + "seat3 computer Another\n")},
        {"a seat 11",
         [] {
             StartMessage m = aStart();
             // Ten seats are allowed, so the line for seat 11, added by hand, is what breaks the
             // rule.
             m.seats.assign(10, StartSeat{false, "bob", "Bob", 0});
             // Without listeners the seat lines end the text, so the added line follows in its
             // proper place and is not refused for its order.
             m.listeners.clear();
             return room::encode(m) + "seat11 player bob 0 Bob\n";
         }()},
        {"a listener twice", replaced(start, "listeners carol dave-4", "listeners carol carol")},
        {"a listener with a seat", replaced(start, "listeners carol dave-4", "listeners carol alice")},
        {"a listener wildcard", replaced(start, "listeners carol dave-4", "listeners carol #")},
        {"listeners two blanks apart", replaced(start, "listeners carol dave-4", "listeners carol  dave-4")},
        {"listeners with a blank after", replaced(start, "listeners carol dave-4", "listeners carol dave-4 ")},
        {"a saved game not base64", replaced(saved, "AQIDBA==", "AQID*A==")},
        {"a saved game padded inside", replaced(saved, "AQIDBA==", "AQ==BA==")},
        {"a saved game cut", replaced(saved, "AQIDBA==", "AQIDBA=")},
        {"a saved game with stray bits", replaced(saved, "AQIDBA==", "AQIDBB==")},
        {"a saved game empty", replaced(saved, "AQIDBA==", "====")},
        {"a saved game too large",
         [] {
             StartMessage m = aStart();
             // One byte more than the largest saved game that the round trip above accepts.
             m.savedGame.assign(room::kMaxSavedGameBytes + 1, 'x');
             return room::encode(m);
         }()},
        {"huge", start + std::string(room::kMaxStartBytes, 'x')},
        {"binary", std::string("\x00\xff\xfe\x01vorra-start 1\n", 18)},
    };
    for (const auto& [what, text] : starts) EXPECT_FALSE(room::decodeStart(text)) << what;

    const std::string join = room::encode(JoinRequest{false, "Bob", 7});
    const std::string listen = room::encode(JoinRequest{true, "Carol", 0});
    // The voice line is bound to the wish: someone who wants a seat must send one and a listener
    // must not. An LF inside a name would start a line without a known key, so it cannot smuggle
    // in a field.
    const std::vector<std::pair<const char*, std::string>> joins = {
        {"empty", ""},
        {"another want", replaced(join, "want seat", "want both")},
        {"a seat without a voice", replaced(join, "voice 7\n", "")},
        {"a listener with a voice", listen + "voice 7\n"},
        {"a voice out of range", replaced(join, "voice 7", "voice 256")},
        {"a voice not a number", replaced(join, "voice 7", "voice seven")},
        {"a name with a NUL", replaced(join, "name Bob", std::string("name B\0b", 8))},
        {"a name with LF inside", replaced(join, "name Bob\n", "name B\nb\n")},
        {"a name repeated", replaced(join, "name Bob\n", "name Bob\nname Bob\n")},
        {"no name", replaced(join, "name Bob\n", "")},
        {"huge", replaced(join, "name Bob", "name " + std::string(2000, 'b'))},
        {"a start's first line", replaced(join, "vorra-join 1", "vorra-start 1")},
    };
    for (const auto& [what, text] : joins) EXPECT_FALSE(room::decodeJoin(text)) << what;

    const std::string presence = room::encode(Presence{true, "Bob"});
    // The name with an escape is a terminal sequence that sets a window's title; control
    // characters are kept out of names wherever they are decoded.
    const std::vector<std::pair<const char*, std::string>> presences = {
        {"empty", ""},
        {"another state", replaced(presence, "state here", "state away")},
        {"no name", replaced(presence, "name Bob\n", "")},
        {"a name with an escape", replaced(presence, "name Bob", "name \x1b]0;x\x07")},
        {"an unknown key", presence + "colour red\n"},
        {"binary", std::string(64, '\xff')},
    };
    for (const auto& [what, text] : presences) EXPECT_FALSE(room::decodePresence(text)) << what;

    const std::string lobby = room::encode(LobbyEntry{"Alice", false, 3, true});
    // Keys have one fixed order, so two right lines that have changed places are refused like a
    // wrong value.
    const std::vector<std::pair<const char*, std::string>> lobbies = {
        {"empty", ""},
        {"another state", replaced(lobby, "state open", "state closed")},
        {"seats 11", replaced(lobby, "seats 3", "seats 11")},
        {"seats negative", replaced(lobby, "seats 3", "seats -1")},
        {"computer maybe", replaced(lobby, "computer yes", "computer maybe")},
        {"keys out of order", replaced(lobby, "state open\nseats 3\n", "seats 3\nstate open\n")},
        {"a creator's name with a C0 control", replaced(lobby, "creator Alice", "creator Al\x01ice")},
    };
    for (const auto& [what, text] : lobbies) EXPECT_FALSE(room::decodeLobby(text)) << what;

    const std::string entry = room::encode(anEntry());
    // Needed to find the hash within the text, so that it can be cut short or put in capitals
    // while the other fields stay.
    const std::string prev = anEntry().prev;
    // An entry is one line without an LF at its end, unlike the other messages. " 2 89 " is
    // matched with its blanks so that it cannot hit digits inside the hash. A code point has one
    // spelling, in small hex digits without leading zeros, because the next entry's prev is the
    // hash of this text.
    const std::vector<std::pair<const char*, std::string>> entries = {
        {"empty", ""},
        {"with LF", entry + "\n"},
        {"seq 0", replaced(entry, "vorra-entry 1 1 ", "vorra-entry 1 0 ")},
        {"seq past the bound", replaced(entry, "vorra-entry 1 1 ", "vorra-entry 1 100001 ")},
        {"seq with a leading zero", replaced(entry, "vorra-entry 1 1 ", "vorra-entry 1 01 ")},
        {"seq negative", replaced(entry, "vorra-entry 1 1 ", "vorra-entry 1 -1 ")},
        {"another version", replaced(entry, "vorra-entry 1 ", "vorra-entry 2 ")},
        {"prev short", replaced(entry, prev, prev.substr(1))},
        {"prev in capitals", replaced(entry, prev, std::string(64, 'A'))},
        {"seat 11", replaced(entry, " 2 89 ", " 11 89 ")},
        {"seat 0", replaced(entry, " 2 89 ", " 0 89 ")},
        {"vk 0", replaced(entry, " 2 89 ", " 2 0 ")},
        {"vk 256", replaced(entry, " 2 89 ", " 2 256 ")},
        {"a control character", replaced(entry, " 89 79 ", " 89 1b ")},
        {"a C1 character", replaced(entry, " 89 79 ", " 89 85 ")},
        {"a surrogate", replaced(entry, " 89 79 ", " 89 d800 ")},
        {"past U+10FFFF", replaced(entry, " 89 79 ", " 89 110000 ")},
        {"a character with a leading zero", replaced(entry, " 89 79 ", " 89 079 ")},
        {"a character in capitals", replaced(entry, " 89 79 ", " 89 7A ")},
        {"a character written as itself", replaced(entry, " 89 79 ", " 89 y ")},
        {"digest short", replaced(entry, " 00ff00ff00ff00ff", " 00ff00ff00ff00f")},
        {"a word more", entry + " 1"},
        {"two blanks", replaced(entry, " 2 89 ", "  2 89 ")},
        {"a NUL", replaced(entry, " 2 89 ", std::string(" 2\0 89 ", 7))},
        {"huge", entry + std::string(200, ' ')},
        {"a start message", room::encode(aStart())},
    };
    for (const auto& [what, text] : entries) EXPECT_FALSE(room::decodeEntry(text)) << what;
}

TEST(Names, PrintableUtf8WithinTheBound)
{
    EXPECT_TRUE(room::validName("Ünal the 3rd"));
    // The bound counts bytes, not characters, so a name beyond ASCII reaches it with fewer
    // letters.
    EXPECT_TRUE(room::validName(std::string(room::kMaxNameBytes, 'x')));
    // The last of these is the surrogate U+D800 in the three-byte form, which is not valid UTF-8
    // though its bytes have the right pattern.
    for (const std::string& name : std::vector<std::string>{"", std::string(room::kMaxNameBytes + 1, 'x'), "a\nb",
                                                            "a\rb", std::string("a\0b", 3), "\xff", "\xed\xa0\x80"})
        EXPECT_FALSE(room::validName(name)) << name;
    // A key without a character is a valid answer; Enter is sent so, as vk 13 with an empty
    // string, since "\r" itself is refused below.
    EXPECT_TRUE(room::validKeyCharacter(""));
    EXPECT_TRUE(room::validKeyCharacter("y"));
    EXPECT_TRUE(room::validKeyCharacter("\xc3\xa9"));
    EXPECT_FALSE(room::validKeyCharacter("yy"));
    EXPECT_FALSE(room::validKeyCharacter("\r"));
    EXPECT_FALSE(room::validKeyCharacter("\xc3"));
    EXPECT_EQ(room::digestHex(0xacae70cd483fe5d5ull), "acae70cd483fe5d5");
    // Zeros fill the digest up to 16 digits, the one length that decodeEntry accepts for it.
    EXPECT_EQ(room::digestHex(1), "0000000000000001");
}

}  // namespace
