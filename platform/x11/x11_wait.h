// Waiting out a frame's period on an X connection, so that the window's news (its end, a new size)
// is taken as it comes rather than a period later. Shared by the programs that draw in X windows.
#pragma once
#include <X11/Xlib.h>
#include <cstdint>

// Until `deadline` on the monotonic clock, or until the server has sent something: true then, with
// the events in Xlib's queue for XPending and XNextEvent. Sends what is still buffered first.
bool wait_for_x11_events(Display* connection, int64_t deadline);
