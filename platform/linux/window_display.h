// The window on a graphical desktop (window_display.cpp; no_window.cpp in a build without the X11 and
// Wayland libraries, where it never opens).
#pragma once
#include "platform/shared/frame_display.h"

// Makes the full-screen window, still hidden: natively on Wayland where a compositor answers, else on
// X11; null when neither does, with nothing left open.
FrameDisplay* prepare_window();
// Why prepare_window found no window, in a few words for the program's one line; nullptr when unknown.
const char* window_failure();
