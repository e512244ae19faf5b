// Which monitor a window belongs on: the one holding its centre, else the pointer's, else the first;
// the first of overlapping ones; edges belong to the monitor to their right and below.
#include <gtest/gtest.h>
#include "platform/x11/monitors.h"

namespace {

Monitors two_side_by_side()
{
    Monitors monitors = {};
    monitors.count = 2;
    monitors.rects[0] = {0, 0, 1280, 1024};
    monitors.rects[1] = {1280, 0, 1920, 1080};
    return monitors;
}

TEST(MonitorHolding, FindsThePointsMonitorOrNone)
{
    const Monitors monitors = two_side_by_side();
    struct Case {
        int x, y, index;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1279, 1023, 0}, Case{1280, 0, 1}, Case{3199, 1079, 1}, Case{100, 1024, -1},
                          Case{3200, 0, -1}, Case{-1, 10, -1}, Case{2000, 1050, 1}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(monitor_holding(monitors, c.x, c.y), c.index);
    }
}

TEST(MonitorHolding, TakesTheFirstOfOverlappingMonitors)
{
    Monitors monitors = {};
    monitors.count = 2;
    monitors.rects[0] = {0, 0, 1920, 1080};
    monitors.rects[1] = {0, 0, 1280, 1024};
    EXPECT_EQ(monitor_holding(monitors, 100, 100), 0);
}

TEST(MonitorForWindow, TheCentreFirstThenThePointerThenTheFirstMonitor)
{
    const Monitors monitors = two_side_by_side();
    EXPECT_EQ(monitor_for_window(monitors, 2000, 500, 10, 10), 1);
    EXPECT_EQ(monitor_for_window(monitors, 640, 1050, 2000, 10), 1);
    EXPECT_EQ(monitor_for_window(monitors, 640, 1050, 640, 1050), 0);
    EXPECT_EQ(monitor_for_window(monitors, -5, -5, 4000, 4000), 0);
}

}  // namespace
