// The refresh period of the monitor that shows a window or a point of the screen, so that a program shows
// one frame per refresh.
#pragma once
#include <X11/Xlib.h>
#include <cstdint>

// Nanoseconds, from RandR, of the monitor holding the window's centre; 0 when the server cannot tell
// (no RandR 1.3, a virtual screen such as Xvfb's, the centre off every monitor).
int64_t refresh_period(Display* connection, Window window);
// The same for the monitor showing the point (x, y) of the screen of `root`.
int64_t refresh_period_at(Display* connection, Window root, int x, int y);
