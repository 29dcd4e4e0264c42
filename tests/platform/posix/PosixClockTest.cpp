// The real clock and random generator.

#include <gtest/gtest.h>

#include <time.h>

#include <regex>
#include <vector>
#include <set>

#include "platform/posix/PosixClock.h"
#include "platform/posix/PosixRandom.h"

namespace {

using platform::posix::PosixClock;
using platform::posix::PosixRandom;

// Holds the real clock against the C library's own local time, and the random generator against
// its bounds and its seed. The clock tests read two sources one after the other, so they allow for
// the moment between them, midnight included. The generator takes a clock when it is made; the
// last test gives it one that stands still, which makes its draws repeatable.
TEST(PosixClock, DateIsMonthDayYear)
{
    PosixClock clock;
    std::string date = clock.date();
    ASSERT_TRUE(std::regex_match(date, std::regex(R"(\d\d-\d\d-\d\d\d\d)"))) << date;
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char expected[16];
    strftime(expected, sizeof expected, "%m-%d-%Y", &local);
    if (date != expected) {  // midnight may just have passed between the two
        now = time(nullptr);
        localtime_r(&now, &local);
        strftime(expected, sizeof expected, "%m-%d-%Y", &local);
        date = clock.date();
    }
    EXPECT_EQ(date, expected);
}

TEST(PosixClock, TimeOfDayIsSecondsSinceLocalMidnight)
{
    PosixClock clock;
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // Read before the clock under test and cut to whole seconds, so the difference can only be
    // zero or a little more.
    double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    double t = clock.timeOfDay();
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 86400.0);
    double diff = t - expected;
    // With 86399 expected and 0.5 read, the difference of -86398.5 becomes 1.5.
    if (diff < -43200) diff += 86400;  // across midnight
    EXPECT_GE(diff, 0.0);
    EXPECT_LT(diff, 2.0);
}

TEST(PosixClock, MonotonicAdvances)
{
    PosixClock clock;
    double a = clock.monotonic();
    struct timespec pause {
        0, 20'000'000
    };
    nanosleep(&pause, nullptr);
    double b = clock.monotonic();
    // The sleep is 20 ms; one millisecond is left for rounding.
    EXPECT_GE(b - a, 0.019);
    EXPECT_LT(b - a, 1.0);
}

TEST(PosixRandom, DrawsCoverTheRangeAndStayInIt)
{
    PosixClock clock;
    PosixRandom random(clock);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int n = random.draw(1, 6);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 6);
        seen.insert(n);
    }
    // With 2000 draws, missing one of six values by chance is practically impossible.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(random.draw(4, 4), 4);
    // Bounds given the wrong way round still name the same range.
    int swapped = random.draw(9, 7);
    EXPECT_GE(swapped, 7);
    EXPECT_LE(swapped, 9);
}

// A clock that stands still: the same time of day reseeds the same sequence.
class FixedClock : public platform::Clock {
public:
    double timeOfDay() const override { return 45296.25; }
    std::string date() const override { return "01-01-2027"; }
    double monotonic() const override { return 0; }
};

TEST(PosixRandom, ReseedComesFromTheTimeOfDay)
{
    FixedClock clock;
    PosixRandom a(clock), b(clock);
    std::vector<int> first, second;
    for (int i = 0; i < 20; ++i) first.push_back(a.draw(0, 1000000));
    // Reseeding before any draw must give what construction alone gave the other generator.
    b.reseed();
    for (int i = 0; i < 20; ++i) second.push_back(b.draw(0, 1000000));
    EXPECT_EQ(first, second);
    // Twenty draws on, reseeding returns to the start of the sequence.
    a.reseed();
    EXPECT_EQ(a.draw(0, 1000000), first[0]);
}

}  // namespace
