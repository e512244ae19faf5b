// Intersections in int, which holds every sum of two X sizes; only values within 0 to 32,767 are
// converted to X's 16-bit types.
#include "platform/x11/x11_rects.h"
#include <algorithm>
#include <cstdint>

ScreenRect drawable_area(int window_x, int window_y, int width, int height, int screen_width, int screen_height)
{
    const int left = std::max(0, -window_x), top = std::max(0, -window_y);
    const int right = std::min({width, screen_width - window_x, MOST_X_COORDINATE});
    const int bottom = std::min({height, screen_height - window_y, MOST_X_COORDINATE});
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

int clipped_x_rects(const ScreenRect* from, int count, const ScreenRect& area, XRectangle* to)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const ScreenRect& rect = from[i];
        const int left = std::max(rect.x, area.x), top = std::max(rect.y, area.y);
        const int right = std::min(rect.x + rect.width, area.x + area.width);
        const int bottom = std::min(rect.y + rect.height, area.y + area.height);
        if (right > left && bottom > top)
            to[kept++] = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(right - left),
                          static_cast<uint16_t>(bottom - top)};
    }
    return kept;
}
