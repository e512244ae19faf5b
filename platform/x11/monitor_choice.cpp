// Which monitor holds a point: the first in the list that does, so that overlapping monitors (a cloned
// output) pick the same one every time.
#include "platform/x11/monitors.h"

int monitor_holding(const Monitors& monitors, int x, int y)
{
    for (int at = 0; at < monitors.count; ++at) {
        const MonitorRect& rect = monitors.rects[at];
        if (x >= rect.x && y >= rect.y && x - rect.x < rect.width && y - rect.y < rect.height)
            return at;
    }
    return -1;
}

int monitor_for_window(const Monitors& monitors, int centre_x, int centre_y, int pointer_x, int pointer_y)
{
    const int by_centre = monitor_holding(monitors, centre_x, centre_y);
    if (by_centre >= 0)
        return by_centre;
    const int by_pointer = monitor_holding(monitors, pointer_x, pointer_y);
    return by_pointer >= 0 ? by_pointer : 0;
}
