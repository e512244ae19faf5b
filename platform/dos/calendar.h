// Calendar time from a date and time of day, counted as the C library's time() counts it: whole seconds
// since 00:00:00 on 1 January 1970, every day 86,400 seconds long. Freestanding, so the host tests it too.
#pragma once
#include <stdint.h>

struct CalendarDate {
    int year;   // 1970 or later
    int month;  // 1..12
    int day;    // 1..31
};

struct TimeOfDay {
    int hour, minute, second;
};

// The days before the date, for the Gregorian calendar; years are counted from March so the leap day comes last.
constexpr int32_t days_since_1970(CalendarDate date)
{
    const int year = date.month <= 2 ? date.year - 1 : date.year;
    const int era = year / 400;
    const int year_of_era = year - era * 400;
    const int day_of_year = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    constexpr int32_t DAYS_FROM_0000_03_01_TO_1970 = 719468;
    return era * 146097 + day_of_era - DAYS_FROM_0000_03_01_TO_1970;
}

constexpr uint32_t seconds_since_1970(CalendarDate date, TimeOfDay time)
{
    return static_cast<uint32_t>(days_since_1970(date)) * 86400u +
           static_cast<uint32_t>(time.hour * 3600 + time.minute * 60 + time.second);
}
