// The refresh period of the monitor that shows a window, so that the module shows one frame per refresh.
#pragma once
#include <X11/Xlib.h>
#include <cstdint>

// Nanoseconds, from RandR, of the monitor holding the window's centre; 0 when the server cannot tell
// (no RandR 1.3, a virtual screen such as Xvfb's, the centre off every monitor).
int64_t refresh_period(Display* connection, Window window);
