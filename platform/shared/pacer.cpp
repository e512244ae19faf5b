// Frame periods counted on the monotonic clock, so the time spent computing a frame is part of its
// period, not added to it.
#include "platform/shared/pacer.h"
#include <algorithm>
#include "platform/shared/monotonic_clock.h"

namespace {

constexpr int64_t SHORTEST_PERIOD = NANOSECONDS_PER_SECOND / MOST_FRAMES_PER_SECOND;

int64_t period = SHORTEST_PERIOD;
int64_t last_deadline = 0;

}  // namespace

void pace_to_refresh(int64_t refresh_period)
{
    period = std::max(refresh_period, SHORTEST_PERIOD);
}

void pace_every(int64_t chosen_period)
{
    period = std::max(chosen_period, int64_t{0});
}

// The next frame is due a period after this one was, so the beat holds however long each frame took to
// compute or to be taken by the compositor; a frame that came a whole period late starts the beat anew
// from now rather than bringing the frames after it sooner. A deadline ahead of the clock (the clock set
// back under a fake) counts as now.
int64_t next_frame_time()
{
    const int64_t current = monotonic_now();
    const int64_t due = std::min(last_deadline, current);
    last_deadline = std::max(due + period, current);
    return last_deadline;
}
