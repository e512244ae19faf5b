// Refresh periods counted on the monotonic clock and slept out until a deadline, so the time spent
// computing a frame is part of its period, not added to it.
#include "platform/refresh_pacer.h"
#include "platform/monotonic_clock.h"

namespace {

// A present that waited for the refresh comes back about one period after the one before; this much
// of a period leaves room for the scheduler's lateness without mistaking an unpaced present for one.
constexpr int64_t WAITED_EIGHTHS = 7;

int64_t period = 0;
int64_t last_present = 0;

}  // namespace

void start_refresh_pacer(int refresh_hz)
{
    start_pacer(NANOSECONDS_PER_SECOND / refresh_hz);
}

void start_pacer(int64_t period_nanoseconds)
{
    period = period_nanoseconds;
    last_present = monotonic_now();
}

void pace_present(int wake_fd)
{
    const int64_t current = monotonic_now();
    if (current - last_present >= period * WAITED_EIGHTHS / 8) {
        last_present = current;
        return;
    }
    last_present += period;
    sleep_until(last_present, wake_fd);
}
