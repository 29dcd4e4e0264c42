/*
 * Each call reads the system clock afresh and keeps nothing, so a time and a date asked for
 * separately can fall on either side of midnight.
 */
#include "platform/posix/PosixClock.h"

#include <time.h>

#include <cstdio>

namespace platform::posix {

namespace {

struct LocalNow {
    struct tm local {};
    long nanoseconds = 0;
};

LocalNow localNow()
{
    LocalNow now;
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    localtime_r(&ts.tv_sec, &now.local);
    now.nanoseconds = ts.tv_nsec;
    return now;
}

}  // namespace

double PosixClock::timeOfDay() const
{
    LocalNow now = localNow();
    // Seconds since local midnight: 13:30:15.5 gives 46800 + 1800 + 15.5 = 48615.5.
    return now.local.tm_hour * 3600.0 + now.local.tm_min * 60.0 + now.local.tm_sec + now.nanoseconds / 1e9;
}

std::string PosixClock::date() const
{
    LocalNow now = localNow();
    char text[32];
    // tm_mon counts from 0 and tm_year from 1900: 2, 5 and 124 give "03-05-2024".
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", now.local.tm_mon + 1, now.local.tm_mday,
                  now.local.tm_year + 1900);
    return text;
}

double PosixClock::monotonic() const
{
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

}  // namespace platform::posix
