// The monitors of an X screen, for a window that fills one of them: RandR 1.5's active monitors, else
// the Xinerama extension's screens, else the whole screen. Their order is the Xinerama order that
// window managers number monitors by (_NET_WM_FULLSCREEN_MONITORS): a server with RandR 1.5 answers
// Xinerama's questions from the same list.
#pragma once
#include <X11/Xlib.h>

struct MonitorRect {
    int x, y, width, height;
};

struct Monitors {
    static constexpr int CAPACITY = 32;
    int count;
    MonitorRect rects[CAPACITY];
};

// Never empty: the screen of `root` as one monitor when the server tells of none.
Monitors find_monitors(Display* connection, Window root);

// The Xinerama extension's screens, asked with a request of its protocol rather than libXinerama's
// call; none when the server has no such extension or it is off (xinerama_screens.cpp).
int xinerama_screens(Display* connection, MonitorRect* rects, int capacity);

// The index of the monitor holding the point, or -1 (monitor_choice.cpp, without X).
int monitor_holding(const Monitors& monitors, int x, int y);
// The monitor a window belongs on: the one holding its centre, else the one holding the pointer, else the first.
int monitor_for_window(const Monitors& monitors, int centre_x, int centre_y, int pointer_x, int pointer_y);
