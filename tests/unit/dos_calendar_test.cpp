// The DOS clock's date arithmetic against the C library's timegm, for every day DOS can hold.
#include <gtest/gtest.h>
#include <ctime>
#include "platform/dos/calendar.h"

namespace {

time_t library_seconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

TEST(DosCalendar, TheEpochIsZero)
{
    static_assert(seconds_since_1970({1970, 1, 1}, {0, 0, 0}) == 0);
    EXPECT_EQ(seconds_since_1970({1970, 1, 1}, {23, 59, 59}), 86399u);
}

TEST(DosCalendar, EveryDayFrom1980To2107MatchesTheLibrary)
{
    // DOS dates run from 1980 to 2107; the time of day varies with the day so every field is exercised.
    std::tm day{};
    day.tm_year = 80;
    day.tm_mon = 0;
    day.tm_mday = 1;
    int checked = 0;
    for (time_t t = timegm(&day); gmtime_r(&t, &day)->tm_year <= 207; t += 86400) {
        const int hour = checked % 24;
        const int minute = checked % 60;
        const int second = (checked * 7) % 60;
        const CalendarDate date{day.tm_year + 1900, day.tm_mon + 1, day.tm_mday};
        // Modulo 2^32 (past February 2106 the count wraps), of which the seed keeps the low 16 bits.
        ASSERT_EQ(seconds_since_1970(date, {hour, minute, second}),
                  static_cast<uint32_t>(library_seconds(date.year, date.month, date.day, hour, minute, second)))
            << date.year << "-" << date.month << "-" << date.day;
        ++checked;
    }
    EXPECT_EQ(checked, 46751);
}

}  // namespace
