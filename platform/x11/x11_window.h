// The full-screen X window of a program, on the monitor that holds the pointer (x11_window.cpp).
#pragma once
#include <stddef.h>
#include "platform/shared/frame_display.h"

// Connects to $DISPLAY and makes the window, not yet shown. Null when no server answers, with nothing
// left open and `failure` saying why in a few words (empty when DISPLAY is not set). From here a lost
// connection or a refused request ends the run with one line under `program`'s name and status 1,
// `before_exit` (async-signal-safe, may be null) run first. Its frames: one a refresh of its monitor, as
// platform/shared/pacer.h bounds them; it ends on a key other than a lone modifier or lock key, or when asked to close.
FrameDisplay* open_x11_window(const char* program, void (*before_exit)(), char* failure, size_t size);
