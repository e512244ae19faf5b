// RandR 1.5's monitors are what the server itself counts as monitors (one per active CRTC, or as set
// with xrandr --setmonitor); an older server may still have Xinerama's screens.
#include "platform/x11/monitors.h"
#include <X11/extensions/Xrandr.h>
#include "platform/x11/randr_version.h"

namespace {

constexpr int MONITORS_MINOR_VERSION = 5;  // XRRGetMonitors

int randr_monitors(Display* connection, Window root, MonitorRect* rects, int capacity)
{
    if (randr_minor_version(connection) < MONITORS_MINOR_VERSION)
        return 0;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(connection, root, True, &count);
    if (monitors == nullptr)
        return 0;
    int kept = 0;
    for (int at = 0; at < count && kept < capacity; ++at)
        if (monitors[at].width > 0 && monitors[at].height > 0)
            rects[kept++] = {monitors[at].x, monitors[at].y, monitors[at].width, monitors[at].height};
    XRRFreeMonitors(monitors);
    return kept;
}

}  // namespace

Monitors find_monitors(Display* connection, Window root)
{
    Monitors monitors = {};
    monitors.count = randr_monitors(connection, root, monitors.rects, Monitors::CAPACITY);
    if (monitors.count == 0)
        monitors.count = xinerama_screens(connection, monitors.rects, Monitors::CAPACITY);
    if (monitors.count == 0) {
        XWindowAttributes attributes;
        const bool known = XGetWindowAttributes(connection, root, &attributes) != 0;
        monitors.rects[0] = {0, 0, known ? attributes.width : 0, known ? attributes.height : 0};
        monitors.count = 1;
    }
    return monitors;
}
