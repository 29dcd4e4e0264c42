// The records file vorrarecs.txt: reading over what is held, writing, and
// the update at the end of a game.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "board_game/Records.h"

namespace game {
// Readable failures.
void PrintTo(const Records& r, std::ostream* os)
{
    *os << "{" << r.bestAverage << ", " << r.bestAveragePlayers << ", " << r.bestAverageDate << ", " << r.bestScore
        << ", " << r.bestScoreDate << ", " << r.bestScoreName << "}";
}
}  // namespace game

namespace {

using game::Records;

// Differs from kRead in each of the six fields, so a read that took over only some of them cannot
// pass for either a full read or an untouched record. The update test also takes its limits from
// here: 2500000 for the score and 700000 for the average.
const Records kHeld = {700000, 3, "01-02-2025", 2500000, "01-03-2025", "Old"};
const Records kRead = {1500000, 4, "03-14-2026", 9000000, "03-15-2026", "Ann"};
// The same values as kRead, so the two change together. This is also the exact text formatRecords
// must give for kRead, so the blank before a number and the CR LF ends count here, though reading
// would accept other forms.
const std::string kGood = " 1500000\r\n 4\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\nAnn\r\n";

// A failed read returns false and leaves the held records whole, even when the bad field comes
// late: with "9,000,000" as the score, the average, players and date before it are good and still
// must not be stored.
TEST(Records, ReadOverWhatIsHeld)
{
    // A first field of 0 is a successful read that changes the average alone. The other five
    // fields stay as held, and their lines are not even checked: "x" for the players passes there.
    Records zeroAverage = kHeld;
    zeroAverage.bestAverage = 0;
    // The players row uses 4294967296, which is 2^32 and would become 0 if cut down to 32 bits, so
    // the range has to be checked before narrowing.
    const struct {
        const char* what;
        std::string file;
        bool read;
        Records after;
    } cases[] = {
        {"a good file", kGood, true, kRead},
        {"lines ended by LF", " 1500000\n 4\n03-14-2026\n 9000000\n03-15-2026\nAnn\n", true, kRead},
        {"lines ended by CR, the last by nothing", " 1500000\r 4\r03-14-2026\r 9000000\r03-15-2026\rAnn", true, kRead},
        {"blanks around every field",
         "  1500000 \r\n\t4\t\r\n 03-14-2026 \r\n 9000000  \r\n  03-15-2026\r\n  Ann  \r\n", true, kRead},
        {"a byte order mark in front", "\xEF\xBB\xBF" + kGood, true, kRead},
        {"lines after the sixth", kGood + "more\r\n 12\r\n", true, kRead},
        {"a comma ends a text", " 1500000\r\n 4\r\n03-14-2026, x\r\n 9000000\r\n03-15-2026\r\nAnn , Lee\r\n", true,
         kRead},
        {"negative numbers",
         "-5\r\n 4\r\n03-14-2026\r\n-7\r\n03-15-2026\r\nAnn\r\n",
         true,
         {-5, 4, "03-14-2026", -7, "03-15-2026", "Ann"}},
        {"empty texts", " 1500000\r\n 4\r\n\r\n 9000000\r\n   \r\n,Ann\r\n", true, {1500000, 4, "", 9000000, "", ""}},
        {"a name of 1000 characters",
         " 1\r\n 1\r\nd\r\n 1\r\nd\r\n" + std::string(1000, 'x') + "\r\n",
         true,
         {1, 1, "d", 1, "d", std::string(1000, 'x')}},
        {"first field 0", " 0\r\n 4\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\nAnn\r\n", true, zeroAverage},
        {"first field 0, the rest no records", "0\r\nx\r\n\r\ny\r\n\r\n\r\n", true, zeroAverage},
        {"an empty file", "", false, kHeld},
        {"five lines", " 1500000\r\n 4\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\n", false, kHeld},
        {"text for the average", "best\r\n 4\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\nAnn\r\n", false, kHeld},
        {"text for the players", " 1500000\r\n four\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\nAnn\r\n", false, kHeld},
        {"commas in the score", " 1500000\r\n 4\r\n03-14-2026\r\n 9,000,000\r\n03-15-2026\r\nAnn\r\n", false, kHeld},
        {"digits then text", " 1500000x\r\n 4\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\nAnn\r\n", false, kHeld},
        {"an empty number", " 1500000\r\n\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\nAnn\r\n", false, kHeld},
        {"players beyond an int", " 1500000\r\n 4294967296\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\nAnn\r\n", false,
         kHeld},
        {"average beyond 64 bits", " 99999999999999999999\r\n 4\r\nd\r\n 9\r\nd\r\nAnn\r\n", false, kHeld},
    };
    for (const auto& c : cases) {
        Records held = kHeld;
        EXPECT_EQ(game::readRecordsInto(held, c.file), c.read) << c.what;
        EXPECT_EQ(held, c.after) << c.what;
    }
}

// A name or a date longer than anybody types (hand-edited, or damaged) is
// cut to kMaxNameLength characters; the numbers beside it are kept.
TEST(Records, ATextTooLongIsCutAndTheNumbersAreKept)
{
    const std::string head = " 99000000\r\n 4\r\n03-14-2026\r\n 99000000\r\n03-15-2026\r\n";
    const std::string x1000(1000, 'x');
    // 2000 bytes in UTF-8. A limit counted in bytes would keep only 500 of these characters.
    std::string e1000;  // 1000 two-byte characters
    for (int i = 0; i < 1000; ++i) e1000 += "é";
    // Blanks are trimmed after the cut: 999 x, six blanks and a y are cut to 999 x and one blank,
    // and that last blank then goes too.
    const struct {
        const char* what;
        std::string file;
        std::string name;
    } cases[] = {
        {"1001 characters", head + x1000 + "y\r\n", x1000},
        {"4000 characters", head + std::string(4000, 'M') + "\r\n", std::string(1000, 'M')},
        {"a million characters, no line end", head + std::string(1000000, 'M'), std::string(1000, 'M')},
        {"cut by characters, not bytes", head + e1000 + "éé\r\n", e1000},
        {"blanks at the cut are dropped", head + std::string(999, 'x') + "      y\r\n", std::string(999, 'x')},
        {"a comma before the cut ends it first", head + "Ann," + x1000 + "\r\n", "Ann"},
    };
    for (const auto& c : cases) {
        Records held = kHeld;
        ASSERT_TRUE(game::readRecordsInto(held, c.file)) << c.what;
        EXPECT_EQ(held, (Records{99000000, 4, "03-14-2026", 99000000, "03-15-2026", c.name})) << c.what;
        // Written and read again, it stays as it was read.
        Records again;
        ASSERT_TRUE(game::readRecordsInto(again, game::formatRecords(held))) << c.what;
        EXPECT_EQ(again, held) << c.what;
    }
    Records held = kHeld;
    // The limit holds for dates as well. The 2000 characters cut off must be skipped up to the
    // line end, or they would be taken for the score instead of the 6.
    ASSERT_TRUE(game::readRecordsInto(held, " 5\r\n 1\r\n" + std::string(3000, '1') + "\r\n 6\r\nd\r\nAnn\r\n"));
    EXPECT_EQ(held, (Records{5, 1, std::string(1000, '1'), 6, "d", "Ann"}));
}

TEST(Records, WrittenAsSixLinesThatReadBack)
{
    EXPECT_EQ(game::formatRecords(kRead), kGood);
    // Empty texts still get their own lines, which keeps the count at six.
    EXPECT_EQ(game::formatRecords(Records{}), " 0\r\n 0\r\n\r\n 0\r\n\r\n\r\n");
    // A minus sign takes the place of the leading blank.
    const Records negative = {-250000, 2, "03-14-2026", -1, "03-15-2026", "Hal"};
    EXPECT_EQ(game::formatRecords(negative), "-250000\r\n 2\r\n03-14-2026\r\n-1\r\n03-15-2026\r\nHal\r\n");
    Records held;
    EXPECT_TRUE(game::readRecordsInto(held, game::formatRecords(negative)));
    EXPECT_EQ(held, negative);
}

// CR and LF each become one blank, hence two between the words. Left in, the break would put Lee
// on a seventh line and the name would read back as Ann. Reading trims only the ends, so the inner
// blanks survive.
TEST(Records, ALineBreakInANameKeepsTheSixLines)
{
    Records broken = kRead;
    broken.bestScoreName = "Ann\r\nLee";
    const std::string file = game::formatRecords(broken);
    EXPECT_EQ(file, " 1500000\r\n 4\r\n03-14-2026\r\n 9000000\r\n03-15-2026\r\nAnn  Lee\r\n");
    Records held;
    EXPECT_TRUE(game::readRecordsInto(held, file));
    EXPECT_EQ(held.bestScoreName, "Ann  Lee");
}

// Score and average are judged separately, and a value equal to the stored one replaces it. The
// player count and first date move with the average, the name and second date with the score. So
// cash of 3000000 with an average of 100 renews the score, its date and name, and leaves the other
// three fields alone. Negative results stay below the 0 of empty records and store nothing.
TEST(Records, UpdatedUnlessTheStoredRecordIsGreater)
{
    const std::string today = "05-06-2027";
    const struct {
        const char* what;
        Records stored;
        game::Money winnerCash;
        game::Money average;
        Records after;
    } cases[] = {
        {"no records yet", {}, 9000000, 4000000, {4000000, 5, today, 9000000, today, "Zed"}},
        {"both beaten", kHeld, 2500001, 700001, {700001, 5, today, 2500001, today, "Zed"}},
        {"ties replace", kHeld, 2500000, 700000, {700000, 5, today, 2500000, today, "Zed"}},
        {"greater records stay", kHeld, 2499999, 699999, kHeld},
        {"only the score beaten", kHeld, 3000000, 100, {700000, 3, "01-02-2025", 3000000, today, "Zed"}},
        {"only the average beaten", kHeld, 100, 800000, {800000, 5, today, 2500000, "01-03-2025", "Old"}},
        {"a bankrupt game leaves empty records", {}, -5, -100, {}},
    };
    for (const auto& c : cases) {
        Records records = c.stored;
        game::updateRecords(records, c.winnerCash, "Zed", c.average, 5, today);
        EXPECT_EQ(records, c.after) << c.what;
    }
}

}  // namespace
