// The window on a graphical desktop (window_display.cpp; no_window.cpp in a build without the X11 and
// Wayland libraries, where it never opens).
#pragma once
#include "animation/frame_buffer.h"

// Makes the full-screen window, still hidden: natively on Wayland where a compositor answers, else on
// X11; false when neither does, with nothing left open.
bool prepare_window();
// Why prepare_window found no window, in a few words for the program's one line; nullptr when unknown.
const char* window_failure();
// Opens the prepared window on the screen.
void show_window();
// Presents the frame, then waits out its period.
void window_present(const FrameBuffer& frame);
// A key was pressed in the window, or the window was closed.
bool window_key_waiting();
// Closes the window; safe to call again.
void close_window();
