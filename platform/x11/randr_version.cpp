// XRRQueryVersion also tells libXrandr which version to speak to the server.
#include "platform/x11/randr_version.h"
#include <X11/extensions/Xrandr.h>
#include <climits>

int randr_minor_version(Display* connection, int* first_event)
{
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(connection, &event_base, &error_base) || !XRRQueryVersion(connection, &major, &minor))
        return -1;
    if (first_event != nullptr)
        *first_event = event_base;
    return major > 1 ? INT_MAX : minor;
}
