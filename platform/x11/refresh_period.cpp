// Asked at start and when the monitors change: the monitors' modes from RandR's current screen resources (no probing of outputs,
// which could take the server a moment).
#include "platform/x11/refresh_period.h"
#include <X11/extensions/Xrandr.h>
#include "platform/x11/mode_period.h"
#include "platform/x11/randr_version.h"

namespace {

constexpr int NEEDED_MINOR_VERSION = 3;  // XRRGetScreenResourcesCurrent

int64_t period_of_crtc(Display* connection, XRRScreenResources* resources, RRCrtc crtc, int x, int y)
{
    XRRCrtcInfo* info = XRRGetCrtcInfo(connection, resources, crtc);
    if (info == nullptr)
        return 0;
    int64_t period = 0;
    const bool holds = info->mode != None && x >= info->x && y >= info->y && x < info->x + static_cast<int>(info->width) &&
                       y < info->y + static_cast<int>(info->height);
    for (int at = 0; holds && at < resources->nmode; ++at) {
        const XRRModeInfo& mode = resources->modes[at];
        if (mode.id == info->mode)
            period = mode_period(mode.dotClock, mode.hTotal, mode.vTotal, (mode.modeFlags & RR_Interlace) != 0,
                                 (mode.modeFlags & RR_DoubleScan) != 0);
    }
    XRRFreeCrtcInfo(info);
    return period;
}

}  // namespace

int64_t refresh_period_at(Display* connection, Window root, int x, int y)
{
    if (randr_minor_version(connection) < NEEDED_MINOR_VERSION)
        return 0;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(connection, root);
    if (resources == nullptr)
        return 0;
    int64_t period = 0;
    for (int at = 0; at < resources->ncrtc && period == 0; ++at)
        period = period_of_crtc(connection, resources, resources->crtcs[at], x, y);
    XRRFreeScreenResources(resources);
    return period;
}

int64_t refresh_period(Display* connection, Window window)
{
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = None;
    if (XGetWindowAttributes(connection, window, &attributes) == 0 ||
        !XTranslateCoordinates(connection, window, attributes.root, attributes.width / 2, attributes.height / 2, &x, &y, &child))
        return 0;
    return refresh_period_at(connection, attributes.root, x, y);
}
