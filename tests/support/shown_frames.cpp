// The stretch is timed from before the first shot to after the second, the longest the two shown frames
// can lie apart, so that a shot slowed by load widens what the count is allowed rather than narrowing it.
#include "tests/support/shown_frames.h"
#include <gtest/gtest.h>
#include "tests/support/deadline.h"
#include "tests/support/stream_frames.h"

namespace {

constexpr double BETWEEN_SHOTS_SECONDS = 0.2;

// The first shot `shows` accepts, or the last one taken.
Shown shot_until(const std::function<bool(const Shown&)>& shows, const std::function<Shown()>& take, double seconds)
{
    const double deadline = monotonic_seconds() + seconds;
    Shown shown = take();
    while (!shows(shown) && monotonic_seconds() < deadline) {
        sleep_seconds(BETWEEN_SHOTS_SECONDS);
        shown = take();
    }
    return shown;
}

}  // namespace

Shown first_frame_shown(const std::vector<uint32_t>& frames, const std::function<Shown()>& take, double seconds)
{
    return shot_until([&](const Shown& shown) { return frame_index(shown, frames) > 0; }, take, seconds);
}

Shown whole_frame_shown(const std::vector<uint32_t>& frames, const std::function<Shown()>& take, double seconds, int after)
{
    return shot_until([&](const Shown& shown) { return shown.fault.empty() && frame_index(shown, frames) > after; }, take, seconds);
}

int frame_shown_after(int after, const std::vector<uint32_t>& frames, const std::function<Shown()>& take, double seconds,
                      const std::string& where)
{
    const Shown shown = whole_frame_shown(frames, take, seconds, after);
    const int index = shown.fault.empty() ? frame_index(shown, frames) : -1;
    if (index > after)
        return index;
    ADD_FAILURE() << "no frame after " << after << " shown in " << where << ": " << shown.fault;
    return -1;
}

ShotSeries shot_series(const std::vector<uint32_t>& frames, const std::function<Shown()>& take, int count, double apart_seconds)
{
    ShotSeries series;
    for (int shot = 1; shot <= count; ++shot) {
        if (shot > 1)
            sleep_seconds(apart_seconds);
        const Shown shown = take();
        const int index = shown.fault.empty() ? frame_index(shown, frames) : -1;
        if (index > 0) {
            ++series.whole;
            series.first = series.first < 0 ? index : series.first;
            series.last = index;
        } else {
            series.faults += "shot " + std::to_string(shot) + " (after frame " + std::to_string(series.last) +
                             "): " + (shown.fault.empty() ? "none of the stream's frames" : shown.fault) + "\n";
        }
    }
    return series;
}

void expect_paced(const std::function<int(int after)>& shown_after, double per_second, double seconds, double allowance)
{
    const double start = monotonic_seconds();
    const int first = shown_after(0);
    sleep_seconds(seconds);
    const int second = shown_after(first);
    const double elapsed = monotonic_seconds() - start;
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_GT(second, first) << "the picture did not move";
    EXPECT_LE(second - first, static_cast<int>(per_second * allowance * elapsed) + 2) << "over " << elapsed << " s";
}
