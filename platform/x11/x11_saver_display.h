// A screen saver's X display: frames drawn in a window it was given (by a screen saver daemon, by id),
// the root window, or a window of its own to try it in.
#pragma once
#include <cstdint>
#include "platform/shared/frame_display.h"

// Where to draw and at what pace, as the saver decided from its command line and environment.
struct X11SaverTarget {
    const char* program;        // names the lines on standard error and the saver's own window
    const char* display_name;   // the X display; null: $DISPLAY
    unsigned long window_id;    // the window to draw in; 0: the screen's root window
    bool own_window;            // a window of its own instead, 800 x 600, ended by a key or its close button
    int64_t frame_period;       // nanoseconds between frames; -1: one a refresh of the window's monitor
};

// Connects and takes the window; one line on standard error and status 1 when it cannot. The run ends
// when the window is destroyed (or, its own, closed or given a key).
FrameDisplay& open_x11_saver(const X11SaverTarget& target);
