// The flips as X rectangles: only the part of the window on the screen and within 16-bit coordinates,
// so no value wraps when it is converted, however large the window or wherever it lies.
#include <gtest/gtest.h>
#include <vector>
#include "platform/x11/x11_rects.h"

namespace {

struct AreaCase {
    const char* what;
    int window_x, window_y, width, height;
    ScreenRect area;
};

TEST(DrawableArea, IsTheWindowsPartOnTheScreenWithin16BitCoordinates)
{
    constexpr int SCREEN_WIDTH = 3840, SCREEN_HEIGHT = 2160;
    const AreaCase cases[] = {
        {"the whole window on the screen", 100, 50, 1280, 960, {0, 0, 1280, 960}},
        {"off the left and top", -300, -200, 1280, 960, {300, 200, 980, 760}},
        {"off the right and bottom", 3000, 2000, 1280, 960, {0, 0, 840, 160}},
        {"wider than the screen both ways", -20000, -10, 40000, 3000, {20000, 10, 3840, 2160}},
        {"only past 32,767 on the screen", -40000, 0, 65535, 960, {40000, 0, 0, 960}},
        {"wholly off the screen", 5000, 0, 640, 480, {0, 0, 0, 480}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect area = drawable_area(c.window_x, c.window_y, c.width, c.height, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (c.area.width == 0) {
            EXPECT_EQ(area.width, 0);
            continue;
        }
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.width, c.area.width);
        EXPECT_EQ(area.height, c.area.height);
    }
}

TEST(DrawableArea, StopsAt32767OnAScreenLargerThanThat)
{
    const ScreenRect area = drawable_area(0, 0, 65535, 65535, 65535, 65535);
    EXPECT_EQ(area.x + area.width, MOST_X_COORDINATE);
    EXPECT_EQ(area.y + area.height, MOST_X_COORDINATE);
}

TEST(ClippedXRects, CutsEveryRectangleToTheAreaAndDropsWhatFallsOutside)
{
    const ScreenRect area = {100, 0, 32667, 1000};  // to x 32,767
    const std::vector<ScreenRect> flips = {
        {200, 10, 30, 4},      // inside: kept as it is
        {90, 20, 20, 4},       // across the left edge
        {32760, 30, 20, 4},    // across 32,767
        {40000, 40, 20, 4},    // past 32,767: a cast would wrap it to -25,536
        {500, 998, 10, 10},    // across the bottom
        {50, 50, 40, 4},       // left of the area
    };
    std::vector<XRectangle> out(flips.size());
    const int kept = clipped_x_rects(flips.data(), static_cast<int>(flips.size()), area, out.data());
    ASSERT_EQ(kept, 4);
    const XRectangle expected[] = {{200, 10, 30, 4}, {100, 20, 10, 4}, {32760, 30, 7, 4}, {500, 998, 10, 2}};
    for (size_t i = 0; i < static_cast<size_t>(kept); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].x, expected[i].x);
        EXPECT_EQ(out[i].y, expected[i].y);
        EXPECT_EQ(out[i].width, expected[i].width);
        EXPECT_EQ(out[i].height, expected[i].height);
    }
}

}  // namespace
