// The program's full-screen X window, on the monitor that holds the pointer (x11_window.cpp).
#pragma once
#include <stddef.h>
#include "animation/frame_buffer.h"

// Connects to $DISPLAY and makes the window, not yet shown. False when no server answers, with nothing
// left open and `failure` saying why in a few words (empty when DISPLAY is not set). From here a lost
// connection or a refused request ends the run with one line and status 1, the terminal put back.
bool open_x11_window(char* failure, size_t size);
void show_x11_window();
// Draws `frame`, then waits out its period: one refresh of the window's monitor, at most 60 a second.
void x11_present(const FrameBuffer& frame);
// A key other than a lone modifier or lock key was pressed in the window, or it was asked to close.
bool x11_window_ended();
// Safe to call again.
void close_x11_window();
