// The window on a Wayland compositor, by the program's own client: one full-screen surface, drawn in
// shared memory by flipping what changed, at the output's device resolution, paced by the compositor's
// frame callbacks. Shared by the programs that draw on Wayland.
#pragma once
#include <stddef.h>
#include "animation/frame_buffer.h"

// Connects to $WAYLAND_DISPLAY and makes the full-screen surface, not yet shown. False when no
// compositor answers or it lacks what the window needs, with nothing left open and `failure` saying
// why in a few words (empty when there is no compositor to ask). `key_fd` (standard input, or -1) is
// watched while a frame waits, so that a key typed there ends the wait at once.
bool open_wayland_window(int key_fd, char* failure, size_t size);
void show_wayland_window();
// Draws `frame`, then waits for the compositor to want the next one: at most one a refresh of the
// surface's output and at most 60 a second; while the compositor shows the surface nowhere, it waits.
void wayland_present(const FrameBuffer& frame);
// A key other than a lone modifier or lock key was pressed in the window, or the compositor closed it.
bool wayland_window_ended();
// The errno value that ended the connection; 0 while it holds.
int wayland_connection_error();
// Safe to call again, and on a lost connection.
void close_wayland_window();
