// The pacer against a clock the test moves by hand: presents held to the period, late ones not held,
// and waits cut short by a display's news (a window dragged about) never pushing the deadline ahead.
#include <gtest/gtest.h>
#include "platform/monotonic_clock.h"
#include "platform/refresh_pacer.h"

namespace {

constexpr int64_t MILLISECOND = 1'000'000;
constexpr int64_t PERIOD = NANOSECONDS_PER_SECOND / 60;
int64_t now = 0;

}  // namespace

int64_t monotonic_now()
{
    return now;
}

void sleep_until(int64_t deadline)
{
    if (deadline > now)
        now = deadline;
}

namespace {

TEST(RefreshPacer, HoldsQuickPresentsToThePeriodWithTheComputingTimeInside)
{
    now = 1000 * MILLISECOND;
    start_pacer(PERIOD);
    const int64_t start = now;
    for (int frame = 1; frame <= 120; ++frame) {
        now += 3 * MILLISECOND;  // computing the frame
        pace_present();
        ASSERT_EQ(now, start + frame * PERIOD) << "frame " << frame;
    }
}

TEST(RefreshPacer, LeavesAPresentThatCameLateUnheld)
{
    now = 1000 * MILLISECOND;
    start_pacer(PERIOD);
    now += PERIOD * 2;
    EXPECT_EQ(pace_deadline(), now);
    // The next quick one is held a period from the late one, not from where the periods would have been.
    now += MILLISECOND;
    EXPECT_EQ(pace_deadline(), now - MILLISECOND + PERIOD);
}

TEST(RefreshPacer, WaitsCutShortNeverPushTheDeadlineAheadOfTheClock)
{
    now = 1000 * MILLISECOND;
    start_pacer(PERIOD);
    // Five seconds of news 120 times a second, each ending the wait early and bringing a present.
    for (int news = 0; news < 600; ++news) {
        const int64_t deadline = pace_deadline();
        ASSERT_LE(deadline - now, PERIOD) << "after " << news << " early wakes";
        now += NANOSECONDS_PER_SECOND / 120;
        if (now > deadline)
            now = deadline + MILLISECOND;
    }
    // Once the news stops, the frames come a period apart at once.
    const int64_t calm = now;
    pace_present();
    EXPECT_LE(now - calm, PERIOD);
    now += MILLISECOND;
    const int64_t before = now;
    pace_present();
    EXPECT_LE(now - before, PERIOD);
}

TEST(RefreshPacer, ZeroPeriodNeverWaits)
{
    now = 1000 * MILLISECOND;
    start_pacer(0);
    for (int frame = 0; frame < 10; ++frame) {
        now += MILLISECOND;
        EXPECT_EQ(pace_deadline(), now);
    }
}

}  // namespace
