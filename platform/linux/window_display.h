// The window (window_display.cpp; no_window.cpp in a build without SDL2, where it never opens).
#pragma once
#include "animation/frame_buffer.h"

// Starts SDL's video and makes the full-screen window, still hidden; false when there is no real desktop
// or no window can be made, with nothing left open.
bool prepare_window();
// Why prepare_window found no window, in a few words for the program's one line; nullptr when unknown.
const char* window_failure();
// Opens the prepared window on the screen.
void show_window();
// Presents the frame once, at the next refresh.
void window_present(const FrameBuffer& frame);
// A key press is waiting in the window's events (peeked, not removed), or the window was closed.
bool window_key_waiting();
// Closes the window and shuts SDL down; safe to call again.
void close_window();
