// The stretch is timed from before the first shot to after the second, the longest the two shown frames
// can lie apart, so that a shot slowed by load widens what the count is allowed rather than narrowing it.
#include "tests/support/shown_frames.h"
#include <gtest/gtest.h>
#include "tests/support/desktop.h"
#include "tests/support/stream_frames.h"

namespace {

constexpr double BETWEEN_SHOTS_SECONDS = 0.2;

}  // namespace

Shown first_frame_shown(const std::vector<uint32_t>& frames, const std::function<Shown()>& take, double seconds)
{
    const double deadline = monotonic_seconds() + seconds;
    Shown shown = take();
    while (frame_index(shown, frames) <= 0 && monotonic_seconds() < deadline) {
        sleep_seconds(BETWEEN_SHOTS_SECONDS);
        shown = take();
    }
    return shown;
}

void expect_paced(const std::function<int(int after)>& shown_after, double per_second, double seconds)
{
    const double start = monotonic_seconds();
    const int first = shown_after(0);
    sleep_seconds(seconds);
    const int second = shown_after(first);
    const double elapsed = monotonic_seconds() - start;
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_GT(second, first) << "the picture did not move";
    EXPECT_LE(second - first, static_cast<int>(per_second * 1.25 * elapsed) + 2) << "over " << elapsed << " s";
}
