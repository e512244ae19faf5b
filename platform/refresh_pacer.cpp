// Refresh periods counted on the monotonic clock, so the time spent computing a frame is part of its
// period, not added to it.
#include "platform/refresh_pacer.h"
#include <algorithm>
#include "platform/monotonic_clock.h"

namespace {

// A present that waited for the refresh comes back about one period after the one before; this much
// of a period leaves room for the scheduler's lateness without mistaking an unpaced present for one.
constexpr int64_t WAITED_EIGHTHS = 7;

int64_t period = 0;
int64_t last_deadline = 0;

}  // namespace

void start_refresh_pacer(int refresh_hz)
{
    start_pacer(NANOSECONDS_PER_SECOND / refresh_hz);
}

void start_pacer(int64_t period_nanoseconds)
{
    period = period_nanoseconds;
    last_deadline = monotonic_now();
}

int64_t pace_deadline()
{
    const int64_t current = monotonic_now();
    // A wait cut short left the last deadline ahead of the clock: the period counts from now then.
    const int64_t last = std::min(last_deadline, current);
    last_deadline = current - last >= period * WAITED_EIGHTHS / 8 ? current : last + period;
    return last_deadline;
}

void pace_present()
{
    sleep_until(pace_deadline());
}
