// The saved game vorra.sav: the tagged values written and read, and every
// file that must not be taken for a game.

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_game/SavedGame.h"
#include "tests/board_game/SameGame.h"

namespace {

using game::GameState;
using game::Money;
using game::Seat;
using gamecheck::expectSameGame;

// One tagged value, named as the field it fills ("1.cash" is seat 1's cash).
struct Field {
    // The name never reaches the bytes. It is only the handle by which with() finds the field to
    // replace, so it has to be unique within one file's list.
    std::string name;
    // Tag 0 carries no value bytes, 2 a 16-bit integer, 4 a float and 5 a double. Tag 3, like
    // every tag bytesOf does not list, is followed by a 32-bit integer.
    std::uint16_t tag;
    // A double holds every 32-bit integer and every whole number up to 2^53 exactly, so one type
    // serves all the tags, and NaN, infinity and fractions too.
    double value;
};
using Fields = std::vector<Field>;

// Builds a file independently of encodeSavedGame, so that the encoder can be checked against it
// and the decoder fed files that the encoder would not write.
std::string bytesOf(const Fields& fields)
{
    std::string out;
    auto put = [&out](std::uint64_t v, int size) {
        // Lowest byte first, whatever the machine's own order: 120000 is 0x0001D4C0 and comes out
        // as c0 d4 01 00.
        for (int i = 0; i < size; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (const Field& f : fields) {
        put(f.tag, 2);
        switch (f.tag) {
        case 0:
            break;
        case 2:
            // The step through the signed type matters, because converting a negative double
            // straight to an unsigned integer is undefined. This way -2 becomes 0xFFFE and is put
            // as fe ff. The value must fit the signed type.
            put(static_cast<std::uint16_t>(static_cast<std::int16_t>(f.value)), 2);
            break;
        case 4:
            // The value is narrowed to a float first, so a case that expects the same number back
            // needs one that a float holds exactly, such as 240000 or 1.5.
            put(std::bit_cast<std::uint32_t>(static_cast<float>(f.value)), 4);
            break;
        case 5:
            // Copying the bits keeps what a conversion to an integer would lose: the sign of -0.0,
            // NaN and the infinities.
            put(std::bit_cast<std::uint64_t>(f.value), 8);
            break;
        default:
            // Unlisted tags such as 1, 6, 7 and 65535 land here as well. They still get four value
            // bytes, so the file does not simply end early at the bad tag.
            put(static_cast<std::uint32_t>(static_cast<std::int32_t>(f.value)), 4);
            break;
        }
    }
    return out;
}

// Seat n's fields after its name, with tag 2 for all but the money.
void addSeat(Fields& f, int n, const std::string& codes, std::vector<double> values)
{
    const std::string p = std::to_string(n) + ".";
    // The length counts Windows-1252 codes, one byte each, and not the UTF-8 bytes of the name as
    // the game holds it.
    f.push_back({p + "length", 3, static_cast<double>(codes.size())});
    for (size_t i = 0; i < codes.size(); ++i) {
        // Without the step through unsigned char a code such as 0xEB would turn into -21 where
        // char is signed, instead of 235.
        f.push_back({p + "char" + std::to_string(i + 1), 2, static_cast<double>(static_cast<unsigned char>(codes[i]))});
    }
    // This is the order of the fields in the file, and the values passed in must follow it. There
    // are twelve names, so a longer list of values would read past the array.
    const char* names[] = {"position",   "cash",      "salary",    "lifeInsured", "autoInsured", "fireInsured",
                           "childCount", "noteCount", "ownsStock", "loseTurn",    "playerVoice", "playerRate"};
    for (size_t i = 0; i < values.size(); ++i) {
        // Cash and salary, at indices 1 and 2, start at tag 3 even when they are small: Hal's
        // salary of 0 is still written with four bytes.
        const bool money = i == 1 || i == 2;
        f.push_back({p + names[i], static_cast<std::uint16_t>(money ? 3 : 2), values[i]});
    }
}

// Two seats, Ann and the computer Hal; the first name's Windows-1252 codes
// may be given.
Fields fixtureFields(const std::string& firstNameCodes = "Ann")
{
    // These five values take four bytes each, so seat 1 begins at byte 20 and its name's first
    // character at byte 26. BrokenFilesHoldNoGame cuts the file at that 26.
    Fields f = {{"playerCount", 2, 2},
                {"computerSeat", 2, 2},
                {"currentPlayer", 2, 1},
                {"finishedCount", 2, 0},
                {"firstFinishPaid", 2, 0}};
    addSeat(f, 1, firstNameCodes, {23, 120000, 240000, 1, 0, 1, 2, 0, 1, 0, 3, -2});
    addSeat(f, 2, "Hal", {14, 90000, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0});
    return f;
}

// The same game as fixtureFields, as the program holds it. The two must be changed together, and
// kFixtureHex with them. Whatever is not set here relies on the defaults of GameState and Seat
// matching the zeros in the file.
GameState fixtureState()
{
    GameState state;
    state.playerCount = 2;
    state.computerSeat = 2;
    state.currentPlayer = 1;
    Seat& ann = state.seat(1);
    ann.playerName = "Ann";
    ann.position = 23;
    ann.cash = 120000;
    ann.salary = 240000;
    ann.lifeInsured = 1;
    ann.fireInsured = 1;
    ann.childCount = 2;
    ann.ownsStock = 1;
    ann.playerVoice = 3;
    ann.playerRate = -2;
    Seat& hal = state.seat(2);
    hal.playerName = "Hal";
    hal.position = 14;
    hal.cash = 90000;
    hal.autoInsured = 1;
    hal.noteCount = 1;
    hal.loseTurn = 1;
    return state;
}

// The fixture's file with some fields given other tags or values.
std::string with(const Fields& changes, Fields fields = fixtureFields())
{
    // A change replaces the tag and the value but leaves the field in its place. It adds and
    // removes nothing, so changing a name's length does not change how many characters follow it.
    for (const Field& change : changes) {
        bool found = false;
        for (Field& f : fields) {
            if (f.name == change.name) {
                f = change;
                found = true;
            }
        }
        // A misspelt name would otherwise leave the file as it was, and the case would test the
        // plain fixture without anyone noticing.
        EXPECT_TRUE(found) << change.name;
    }
    return bytesOf(fields);
}

// Blanks and line breaks may stand between bytes but not between the two digits of one byte.
std::string fromHex(const std::string& hex)
{
    std::string out;
    // The bound leaves room for a pair of digits. The line break that ends kFixtureHex is a single
    // last character, so the loop stops before it.
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ' || hex[i] == '\n') {
            ++i;
            continue;
        }
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// Ann and Hal, one tagged value a line.
const std::string kFixtureHex = R"(
    0200 0200  0200 0200  0200 0100  0200 0000  0200 0000
    0300 03000000  0200 4100  0200 6e00  0200 6e00
    0200 1700  0300 c0d40100  0300 80a90300
    0200 0100  0200 0000  0200 0100  0200 0200  0200 0000  0200 0100  0200 0000  0200 0300  0200 feff
    0300 03000000  0200 4800  0200 6100  0200 6c00
    0200 0e00  0300 905f0100  0300 00000000
    0200 0000  0200 0100  0200 0000  0200 0000  0200 0100  0200 0000  0200 0100  0200 0000  0200 0000
)";

TEST(SavedGame, FixtureWrittenAndReadByteForByte)
{
    const std::string fixture = fromHex(kFixtureHex);
    // Checked first and with ASSERT, because the other tests take their expected bytes from
    // bytesOf. The hex text is the fixed point that both the builder and the encoder are held to.
    ASSERT_EQ(bytesOf(fixtureFields()), fixture);
    EXPECT_EQ(game::encodeSavedGame(fixtureState()), fixture);
    const auto read = game::decodeSavedGame(fixture);
    ASSERT_TRUE(read);
    expectSameGame(*read, fixtureState());
    // The first value is the player count of 2, and a first value other than 0 is what tells a
    // game from the marker for no game.
    EXPECT_FALSE(game::holdsNoGame(fixture));
}

GameState tenSeats()
{
    GameState state;
    state.playerCount = 10;
    // The computer has to sit in the last seat in use; a file with it in a lower seat is refused.
    state.computerSeat = 10;
    state.currentPlayer = 7;
    // Must agree with the seats put out of play below, 3 and 7, or the decoder would refuse the
    // file.
    state.finishedCount = 2;
    state.firstFinishPaid = 1;
    // The accented letters, the ligature and the euro sign all exist in Windows-1252. A character
    // outside it would come back as a question mark and the comparison would fail.
    const std::string names[] = {"Ann", "Zoë", "Œuvre €", "Ÿvonne", "Bob", "Hal", "Ed", "Mo", "Flo", "Vorra"};
    // The amounts lie on both sides of the 32-bit limits and reach 2^53 in both directions, the
    // furthest that money may go, so both tag 3 and tag 5 are used.
    const Money cash[] = {5000000000, -3000000000, -1,       9007199254740992, 0,
                          2147483647, -2147483648, 45000000, 2147483648,       -9007199254740992};
    for (int n = 1; n <= 10; ++n) {
        Seat& s = state.seat(n);
        s.playerName = names[n - 1];
        // Seats still on the road stand between 17 for seat 1 and 107 for seat 10, below 157, the
        // last position a file may give them.
        s.position = n == 3 || n == 7 ? game::kRetired : 10 * n + 7;
        s.cash = cash[n - 1];
        s.salary = n == 4 ? Money{1} << 40 : 10000 * n;
        s.lifeInsured = n % 2;
        s.autoInsured = n % 3 == 0;
        s.fireInsured = n % 4 == 0;
        // The odd values here and below, 40000, 70000 and -40000, do not fit 16 bits, so fields
        // that usually take tag 2 need tag 3 for them.
        s.childCount = n == 5 ? 40000 : n;
        s.noteCount = n == 6 ? 70000 : n / 2;
        s.ownsStock = n > 5;
        s.loseTurn = n == 9;
        s.playerVoice = n == 8 ? 70000 : n;
        s.playerRate = n == 2 ? -40000 : 5 - n;
    }
    return state;
}

TEST(SavedGame, TenSeatsWithBigAndNegativeMoneyComeBackWhole)
{
    const GameState state = tenSeats();
    const auto read = game::decodeSavedGame(game::encodeSavedGame(state));
    ASSERT_TRUE(read);
    expectSameGame(*read, state);
}

TEST(SavedGame, EachValueTakesTheSmallestTagThatHoldsIt)
{
    // Each pair sits at a limit: 32767 still takes tag 2 and 32768 needs tag 3, while money goes
    // from tag 3 to tag 5 between 2147483647 and 2147483648. Money does not go below tag 3.
    const struct {
        std::function<void(GameState&)> change;
        Field written;
    } cases[] = {
        {[](GameState& s) { s.seat(1).cash = 2147483647; }, {"1.cash", 3, 2147483647}},
        {[](GameState& s) { s.seat(1).cash = -2147483648; }, {"1.cash", 3, -2147483648.0}},
        {[](GameState& s) { s.seat(1).cash = 2147483648; }, {"1.cash", 5, 2147483648.0}},
        {[](GameState& s) { s.seat(1).cash = -2147483649; }, {"1.cash", 5, -2147483649.0}},
        {[](GameState& s) { s.seat(2).salary = Money{1} << 53; }, {"2.salary", 5, 9007199254740992.0}},
        {[](GameState& s) { s.seat(1).playerRate = 32767; }, {"1.playerRate", 2, 32767}},
        {[](GameState& s) { s.seat(1).playerRate = -32768; }, {"1.playerRate", 2, -32768}},
        {[](GameState& s) { s.seat(1).playerRate = 32768; }, {"1.playerRate", 3, 32768}},
        {[](GameState& s) { s.seat(1).playerRate = -32769; }, {"1.playerRate", 3, -32769}},
        {[](GameState& s) { s.seat(2).noteCount = 100000; }, {"2.noteCount", 3, 100000}},
        {[](GameState& s) { s.seat(2).playerVoice = 40000; }, {"2.playerVoice", 3, 40000}},
    };
    for (const auto& c : cases) {
        GameState state = fixtureState();
        c.change(state);
        const std::string bytes = game::encodeSavedGame(state);
        // The whole file is compared, so a change that disturbed any other field would show up as
        // well.
        EXPECT_EQ(bytes, with({c.written})) << c.written.name << " " << c.written.value;
        const auto read = game::decodeSavedGame(bytes);
        ASSERT_TRUE(read) << c.written.name;
        expectSameGame(*read, state);
    }
}

TEST(SavedGame, EveryListedTagIsReadInNumericFields)
{
    // The values are those of the fixture and only the tags differ. Tag 0 has no value bytes and
    // must read as 0, so it is given only to fields that are 0 in the fixture.
    const std::string file = with({{"playerCount", 5, 2},
                                   {"computerSeat", 4, 2},
                                   {"currentPlayer", 3, 1},
                                   {"finishedCount", 0, 0},
                                   {"firstFinishPaid", 0, 0},
                                   {"1.length", 2, 3},
                                   {"1.char1", 5, 'A'},
                                   {"1.char2", 4, 'n'},
                                   {"1.char3", 3, 'n'},
                                   {"1.position", 4, 23},
                                   {"1.cash", 5, 120000},
                                   {"1.salary", 4, 240000},
                                   {"1.childCount", 5, 2},
                                   {"1.playerRate", 4, -2},
                                   {"2.length", 5, 3},
                                   {"2.salary", 0, 0},
                                   {"2.noteCount", 3, 1},
                                   {"2.loseTurn", 5, 1},
                                   {"2.playerVoice", 0, 0}});
    const auto read = game::decodeSavedGame(file);
    ASSERT_TRUE(read);
    expectSameGame(*read, fixtureState());
}

TEST(SavedGame, SoundEdgesOfTheRangesAreGames)
{
    // The finished count must equal the number of retired seats or else the number of players.
    // That is why 2 finished with nobody retired is a game here, while 1 finished with nobody
    // retired is refused in BrokenFilesHoldNoGame.
    const struct {
        const char* what;
        std::string file;
        // Looks at the value the case is about. For the single seat it also checks that seat 2
        // stays at its defaults, although the file still holds Hal's fields after the first seat.
        std::function<bool(const GameState&)> holds;
    } cases[] = {
        {"an instant win with both players on the road", with({{"finishedCount", 2, 2}}),
         [](const GameState& s) { return s.finishedCount == 2; }},
        {"one player retired", with({{"finishedCount", 2, 1}, {"2.position", 2, 555}}),
         [](const GameState& s) { return s.seat(2).outOfPlay(); }},
        {"both retired", with({{"finishedCount", 2, 2}, {"1.position", 2, 555}, {"2.position", 2, 555}}),
         [](const GameState& s) { return s.seat(1).position == 555; }},
        {"last space before retirement", with({{"1.position", 2, 157}, {"2.position", 2, 0}}),
         [](const GameState& s) { return s.seat(1).position == 157 && s.seat(2).position == 0; }},
        {"no computer player", with({{"computerSeat", 2, 0}}), [](const GameState& s) { return s.computerSeat == 0; }},
        {"one seat", with({{"playerCount", 2, 1}, {"computerSeat", 2, 1}}),
         [](const GameState& s) { return s.playerCount == 1 && s.seat(2) == Seat{}; }},
        {"the lowest money a double holds exactly", with({{"1.cash", 5, -9007199254740992.0}}),
         [](const GameState& s) { return s.seat(1).cash == -9007199254740992; }},
        {"an empty name", bytesOf(fixtureFields("")), [](const GameState& s) { return s.seat(1).playerName.empty(); }},
        {"a name of 1000 characters", bytesOf(fixtureFields(std::string(1000, 'x'))),
         [](const GameState& s) { return s.seat(1).playerName == std::string(1000, 'x'); }},
        {"many notes and children", with({{"1.childCount", 3, 1000000}, {"2.noteCount", 5, 1000000}}),
         [](const GameState& s) { return s.seat(2).noteCount == 1000000; }},
    };
    for (const auto& c : cases) {
        const auto read = game::decodeSavedGame(c.file);
        ASSERT_TRUE(read) << c.what;
        EXPECT_TRUE(c.holds(*read)) << c.what;
    }
}

TEST(SavedGame, BrokenFilesHoldNoGame)
{
    const std::string fixture = bytesOf(fixtureFields());
    // NaN compares false with every bound, so a check that only asks whether a value is too low or
    // too high would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 9007199254740994 is 2^53 + 2, the next double after 2^53, so it is the nearest amount past
    // the limit that a file can hold. 2^63 is one more than the highest 64-bit integer, so the
    // range has to be checked before the value is converted.
    const struct {
        const char* what;
        // Literals with zero bytes inside are given with their length, since a string built from a
        // plain literal would end at the first zero.
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"half a tag", "\x02"},
        {"first value cut short", std::string("\x02\x00\x02", 3)},
        {"ends inside the last value", fixture.substr(0, fixture.size() - 1)},
        {"ends before the last field", fixture.substr(0, fixture.size() - 4)},
        {"ends after a name's length", fixture.substr(0, 26)},
        {"tag 1", with({{"1.cash", 1, 0}})},
        {"tag 6", with({{"2.noteCount", 6, 0}})},
        {"tag 65535 first", with({{"playerCount", 65535, 2}})},
        {"no players", with({{"playerCount", 2, 0}})},
        {"eleven players", with({{"playerCount", 2, 11}})},
        // Sums near the ends of 64 bits would overflow in play.
        {"money beyond what a double holds exactly", with({{"1.cash", 5, -9007199254740994.0}})},
        {"the lowest money a double gives", with({{"1.cash", 5, -9223372036854775808.0}})},
        {"a salary beyond what a double holds exactly", with({{"2.salary", 5, 9007199254740994.0}})},
        {"a million and one children", with({{"1.childCount", 3, 1000001}})},
        {"notes at the highest int", with({{"2.noteCount", 3, 2147483647}})},
        {"computer in a lower seat", with({{"computerSeat", 2, 1}})},
        {"computer beyond the seats", with({{"computerSeat", 2, 3}})},
        {"current seat 0", with({{"currentPlayer", 2, 0}})},
        {"current seat beyond the seats", with({{"currentPlayer", 2, 3}})},
        {"more finished than players", with({{"finishedCount", 2, 3}})},
        {"negative finished", with({{"finishedCount", 2, -1}})},
        {"finished but all on the road", with({{"finishedCount", 2, 1}})},
        {"retired but not counted", with({{"2.position", 2, 555}})},
        {"position -1", with({{"1.position", 2, -1}})},
        {"position 158", with({{"1.position", 2, 158}})},
        {"position 300", with({{"2.position", 2, 300}})},
        {"position 556", with({{"2.position", 2, 556}})},
        {"negative name length", with({{"2.length", 3, -1}})},
        {"name of 1001 characters", bytesOf(fixtureFields(std::string(1001, 'x')))},
        {"character code 256", with({{"1.char2", 2, 256}})},
        {"character code -1", with({{"2.char1", 2, -1}})},
        {"firstFinishPaid 2", with({{"firstFinishPaid", 2, 2}})},
        {"lifeInsured 2", with({{"1.lifeInsured", 2, 2}})},
        {"autoInsured -1", with({{"2.autoInsured", 2, -1}})},
        {"fireInsured 2", with({{"2.fireInsured", 2, 2}})},
        {"ownsStock 2", with({{"1.ownsStock", 2, 2}})},
        {"loseTurn 2", with({{"2.loseTurn", 2, 2}})},
        {"negative children", with({{"1.childCount", 2, -1}})},
        {"negative notes", with({{"2.noteCount", 2, -1}})},
        {"negative salary", with({{"1.salary", 3, -1}})},
        {"negative voice", with({{"1.playerVoice", 2, -1}})},
        {"money NaN", with({{"1.cash", 5, nan}})},
        {"money infinite", with({{"2.cash", 5, -inf}})},
        {"position infinite", with({{"1.position", 4, inf}})},
        {"half a child", with({{"1.childCount", 5, 2.5}})},
        {"half a seat", with({{"currentPlayer", 4, 1.5}})},
        {"money of 2^63", with({{"1.cash", 5, 9223372036854775808.0}})},
        {"money below -2^63", with({{"2.cash", 5, -1e19}})},
        {"notes beyond an int", with({{"2.noteCount", 5, 2147483648.0}})},
        {"rate beyond an int", with({{"1.playerRate", 5, -3e9}})},
    };
    for (const auto& c : cases) EXPECT_FALSE(game::decodeSavedGame(c.file)) << c.what;
}

// Only a whole first value of 0 says that no game is saved; a file too short
// to hold one, or with an unlisted first tag, is damaged.
TEST(SavedGame, OnlyAFirstValueOfZeroHoldsNoGame)
{
    EXPECT_EQ(game::kNoSavedGameMarker, std::string("\x02\x00\x00\x00", 4));
    // Decoding gives nothing both for the marker and for a damaged file. It takes holdsNoGame as
    // well to tell the two apart.
    EXPECT_FALSE(game::decodeSavedGame(game::kNoSavedGameMarker));
    const struct {
        const char* what;
        std::string file;
        // Any listed tag may carry the zero. Tag 0 is complete in two bytes, and -0.0 counts
        // because it equals 0 although its last byte is 0x80.
        bool noGame;
    } cases[] = {
        {"the marker", game::kNoSavedGameMarker, true},
        {"the marker with an old game after it", game::kNoSavedGameMarker + bytesOf(fixtureFields()), true},
        {"tag 0", bytesOf({{"", 0, 0}}), true},
        {"tag 3, 0", bytesOf({{"", 3, 0}}), true},
        {"tag 5, -0.0", bytesOf({{"", 5, -0.0}}), true},
        {"empty", "", false},
        {"one byte", "\x02", false},
        {"shorter than its first value", std::string("\x02\x00\x00", 3), false},
        {"a tag that is not listed", bytesOf({{"", 7, 2}}), false},
        {"NaN first", bytesOf({{"", 5, std::numeric_limits<double>::quiet_NaN()}}), false},
        {"a game", bytesOf(fixtureFields()), false},
        {"tag 4, 1.0", bytesOf({{"", 4, 1}}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(game::holdsNoGame(c.file), c.noGame) << c.what;
}

// A saved game cut at any length is neither a game nor the marker: damaged.
TEST(SavedGame, AGameCutAtAnyLengthIsDamaged)
{
    // The fixture has values of two and four bytes, and the ten seats add eight-byte ones, so the
    // cuts fall inside every width that the encoder is seen to write.
    for (const std::string& whole : {bytesOf(fixtureFields()), game::encodeSavedGame(tenSeats())}) {
        // The uncut file must decode, or the refusals below would prove nothing about the cutting.
        ASSERT_TRUE(game::decodeSavedGame(whole));
        // Runs from the empty file to one byte short of the whole, so it also cuts exactly between
        // two fields, where no single value is incomplete.
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::string cut = whole.substr(0, length);
            EXPECT_FALSE(game::holdsNoGame(cut)) << length << " of " << whole.size();
            EXPECT_FALSE(game::decodeSavedGame(cut)) << length << " of " << whole.size();
        }
    }
}

TEST(SavedGame, AnOlderLongerFileLeavesATailThatIsIgnored)
{
    // Stands for a short game written over a long one without cutting the file: the new bytes come
    // first and the rest of the old ones stay behind.
    const std::string older = game::encodeSavedGame(tenSeats());
    const std::string newer = game::encodeSavedGame(fixtureState());
    // Guards the substr below, which would give an empty tail if the sizes were equal and throw if
    // the older file were the shorter one.
    ASSERT_GT(older.size(), newer.size());
    // The second tail has an unlisted tag and a value cut short, so it passes only if the decoder
    // stops after the last seat in use.
    for (const std::string& tail : {older.substr(newer.size()), std::string("\x07\x00\xff", 3)}) {
        const auto read = game::decodeSavedGame(newer + tail);
        ASSERT_TRUE(read);
        expectSameGame(*read, fixtureState());
    }
}

TEST(SavedGame, NamesTravelAsWindows1252Codes)
{
    // A character the code page lacks becomes one question mark, but bytes that are no UTF-8
    // become one each: the emoji's four bytes give a single mark, the four bytes from F4 on give
    // four. U+0080 is lost too, because code 0x80 already means the euro sign.
    const struct {
        std::string name;   // UTF-8, as the game holds it
        std::string codes;  // as the file holds them
        // Differs from the name only where question marks were put in; that loss happens in
        // writing and cannot be undone in reading.
        std::string readBack;
    } cases[] = {
        {"Zoë", "Zo\xEB", "Zoë"},
        {"€uro", "\x80uro", "€uro"},
        {"Œ Ÿ ž ‚ ™", "\x8C \x9F \x9E \x82 \x99", "Œ Ÿ ž ‚ ™"},
        {"\u00A0ÿ", "\xA0\xFF", "\u00A0ÿ"},
        // The five codes without a character stand for the control with their number.
        {"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        // Characters the code page lacks, and bytes that are no UTF-8.
        {"Ωmega", "?mega", "?mega"},
        {"李白", "??", "??"},
        {"\U0001F600", "?", "?"},
        {"\u0080", "?", "?"},
        {"a\xFF"
         "b",
         "a?b", "a?b"},
        {"end\xC3", "end?", "end?"},
        {"\xC0\xAF", "??", "??"},
        {"\xED\xA0\x80", "???", "???"},
        {"\xF4\x90\x80\x80", "????", "????"},
        {std::string("x\0y", 3), std::string("x\0y", 3), std::string("x\0y", 3)},
    };
    for (const auto& c : cases) {
        GameState state = fixtureState();
        state.seat(1).playerName = c.name;
        const std::string bytes = game::encodeSavedGame(state);
        // The expected length comes from the codes, so this also checks that the encoder counts
        // codes and not UTF-8 bytes: the two Chinese characters take six bytes in the game but are
        // written with length 2.
        EXPECT_EQ(bytes, bytesOf(fixtureFields(c.codes))) << c.readBack;
        const auto read = game::decodeSavedGame(bytes);
        ASSERT_TRUE(read) << c.readBack;
        EXPECT_EQ(read->seat(1).playerName, c.readBack);
    }
}

TEST(SavedGame, AnOverlongNameIsCutSoThatTheFileReadsBack)
{
    GameState state = fixtureState();
    std::string longName;
    // Each of these takes two bytes in UTF-8 but one code in the file, so the name is 2010 bytes
    // long and 1005 codes, five over the limit.
    for (int i = 0; i < 1005; ++i) longName += "é";
    state.seat(1).playerName = longName;
    const std::string bytes = game::encodeSavedGame(state);
    // The reader accepts 1000 characters and refuses 1001, so without the cut the encoder would
    // write a file that cannot be loaded again.
    EXPECT_EQ(bytes, bytesOf(fixtureFields(std::string(1000, '\xE9'))));
    const auto read = game::decodeSavedGame(bytes);
    ASSERT_TRUE(read);
    // The 1000 characters kept are 2000 bytes of UTF-8. Cutting at 1000 bytes instead would leave
    // only half the name.
    EXPECT_EQ(read->seat(1).playerName, longName.substr(0, 2000));
}

}  // namespace
