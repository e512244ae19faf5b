// The clock on a PC: DOS's date and time of day, read so that a midnight between the two reads
// cannot pair one day's date with the next day's time.
#include <stdint.h>
#include "platform/dos/calendar.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t GET_DATE = 0x2A00;  // AH = 2Ah: CX year, DH month, DL day
constexpr uint16_t GET_TIME = 0x2C00;  // AH = 2Ch: CH hour, CL minute, DH second

CalendarDate read_date()
{
    uint16_t ax = GET_DATE;
    uint16_t cx;
    uint16_t dx;
    asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc");
    return {cx, dx >> 8, dx & 0xFF};
}

TimeOfDay read_time()
{
    uint16_t ax = GET_TIME;
    uint16_t cx;
    uint16_t dx;
    asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc");
    return {cx >> 8, cx & 0xFF, dx >> 8};
}

bool same_day(CalendarDate a, CalendarDate b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

uint16_t clock_seconds()
{
    const CalendarDate before = read_date();
    TimeOfDay time = read_time();
    const CalendarDate after = read_date();
    if (!same_day(before, after))
        time = read_time();
    return static_cast<uint16_t>(seconds_since_1970(after, time));
}
