// The program's X window as the window manager and the desktop see it, made before it is mapped.
#pragma once
#include <X11/Xlib.h>
#include "platform/x11/x11_window_manager.h"
#include "platform/x11/monitors.h"

// An unmapped black window over `monitor` without a pointer, named and classed `name`, taking
// key presses and its structure's news, closed by WM_DELETE_WINDOW and answering pings; asking a
// window manager, now or once one runs, for full screen; left alone by a compositor.
Window make_full_screen_window(Display* connection, Window root, const char* name, const MonitorRect& monitor,
                               const WindowManagerAtoms& atoms);
