// Money as spoken, counts in sentences, and debts turned into notes.

#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "board_game/Money.h"

namespace {

using game::Money;
using game::Seat;

TEST(Money, FormattedInGroupsOfThree)
{
    // Zero gives no text at all. The sign is no digit of a group, so -999 has no comma after it.
    // INT64_MIN is here because its magnitude does not fit a signed 64-bit number: simply negating
    // it before taking the digits would overflow.
    const struct {
        Money amount;
        std::string text;
    } cases[] = {
        {0, ""},
        {1, "1"},
        {999, "999"},
        {1000, "1,000"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-20000, "-20,000"},
        {120000, "120,000"},
        {1200000, "1,200,000"},
        {100000000, "100,000,000"},
        {1000000000, "1,000,000,000"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::formatMoney(c.amount), c.text) << c.amount;
}

TEST(Money, CountsStandAfterOneBlank)
{
    // Unlike an amount of money, a count of zero is written out. The blank in front comes before
    // the minus sign too, so the text can be joined straight to a word.
    EXPECT_EQ(game::countText(0), " 0");
    EXPECT_EQ(game::countText(2), " 2");
    EXPECT_EQ(game::countText(12), " 12");
    EXPECT_EQ(game::countText(-3), " -3");
}

TEST(Money, DebtsBecomeNotesOfTwoHundredThousand)
{
    // A debt takes the fewest notes that bring cash to zero or above: -200000 needs one and leaves
    // 0, -200001 needs two and leaves 199999. New notes add to those already held, and cash that
    // is not negative pays none back.
    const struct {
        Money cash;
        int notes;
        Money cashAfter;
        int notesAfter;
    } cases[] = {
        {-1, 0, 199999, 1},
        {0, 0, 0, 0},
        {500, 2, 500, 2},
        {-150000, 0, 50000, 1},
        {-200000, 0, 0, 1},
        {-200001, 0, 199999, 2},
        {-400000, 0, 0, 2},
        {-400000, 3, 0, 5},
        {-400000000000000, 0, 0, 2000000000},
        // More notes than a count holds: the count stops and the rest stays a debt.
        {-1, INT_MAX, -1, INT_MAX},
        {INT64_MIN, 0, INT64_MIN + Money{INT_MAX} * 200000, INT_MAX},
    };
    for (const auto& c : cases) {
        Seat seat;
        seat.cash = c.cash;
        seat.noteCount = c.notes;
        game::takeNotes(seat);
        EXPECT_EQ(seat.cash, c.cashAfter) << c.cash;
        EXPECT_EQ(seat.noteCount, c.notesAfter) << c.cash;
    }
}

TEST(Money, NotesCountedAtOnceAsOneAtATime)
{
    // The step does not divide 200000, so the debts leave many different remainders. The first,
    // -2000001, needs 11 notes and leaves 199999.
    for (Money cash = -2000001; cash < 0; cash += 9973) {
        Seat seat;
        seat.cash = cash;
        game::takeNotes(seat);
        Money oneByOne = cash;
        int notes = 0;
        while (oneByOne < 0) {
            oneByOne += 200000;
            ++notes;
        }
        EXPECT_EQ(seat.cash, oneByOne) << cash;
        EXPECT_EQ(seat.noteCount, notes) << cash;
    }
}

}  // namespace
