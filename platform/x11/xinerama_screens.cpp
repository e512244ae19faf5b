// XineramaQueryScreens sent and read with Xlib's own request machinery (Xlibint.h), as extension
// libraries do it, so that the programs need no libXinerama for this one question.
#include <X11/Xlibint.h>
#include <X11/extensions/panoramiXproto.h>
#include "platform/x11/monitors.h"

// Xlibint.h's request macros name the dpy `dpy`.
int xinerama_screens(Display* dpy, MonitorRect* rects, int capacity)
{
    int opcode = 0, first_event = 0, first_error = 0;
    if (!XQueryExtension(dpy, "XINERAMA", &opcode, &first_event, &first_error))
        return 0;
    LockDisplay(dpy);
    xXineramaQueryScreensReq* request = nullptr;
    GetReq(XineramaQueryScreens, request);
    request->reqType = static_cast<CARD8>(opcode);
    request->panoramiXReqType = X_XineramaQueryScreens;
    xXineramaQueryScreensReply reply;
    int kept = 0;
    if (_XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse)) {
        for (CARD32 at = 0; at < reply.number; ++at) {
            xXineramaScreenInfo screen;
            _XRead(dpy, reinterpret_cast<char*>(&screen), sz_XineramaScreenInfo);
            if (kept < capacity && screen.width > 0 && screen.height > 0)
                rects[kept++] = {screen.x_org, screen.y_org, screen.width, screen.height};
        }
    }
    UnlockDisplay(dpy);
    SyncHandle();
    return kept;
}
