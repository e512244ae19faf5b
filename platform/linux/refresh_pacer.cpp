// Refresh periods counted on CLOCK_MONOTONIC in nanoseconds and slept out until a deadline, so the time
// spent computing a frame is part of its period, not added to it. The sleeps are relative: libfaketime
// (which the tests use to freeze the calendar clock) turns absolute monotonic deadlines into no sleep at all.
#include "platform/linux/refresh_pacer.h"
#include <cstdint>
#include <ctime>

namespace {

constexpr int64_t NANOSECONDS = 1000000000;
// A present that waited for the refresh comes back about one period after the one before; this much
// of a period leaves room for the scheduler's lateness without mistaking an unpaced present for one.
constexpr int64_t WAITED_EIGHTHS = 7;

int64_t period = 0;
int64_t last_present = 0;

int64_t now()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * NANOSECONDS + time.tv_nsec;
}

}  // namespace

void start_refresh_pacer(int refresh_hz)
{
    period = NANOSECONDS / refresh_hz;
    last_present = now();
}

void pace_present()
{
    const int64_t current = now();
    if (current - last_present >= period * WAITED_EIGHTHS / 8) {
        last_present = current;
        return;
    }
    last_present += period;
    for (int64_t left = last_present - current; left > 0; left = last_present - now()) {
        const timespec pause = {static_cast<time_t>(left / NANOSECONDS), static_cast<long>(left % NANOSECONDS)};
        nanosleep(&pause, nullptr);
    }
}
