// What the desktop knows an X window's program by besides its name: its process on its host, by which
// a window manager can end it when it stops answering, and its icon for the task switchers.
#pragma once
#include <X11/Xlib.h>

// Sets WM_CLIENT_MACHINE and _NET_WM_PID (the host's name and this process; neither without the other,
// as the EWMH has it) and _NET_WM_ICON (platform/x11/window_icon.h) on `window`.
void set_window_identity(Display* connection, Window window);
