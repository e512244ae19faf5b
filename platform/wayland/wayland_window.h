// The window on a Wayland compositor, by the program's own client: one full-screen surface, drawn in
// shared memory by flipping what changed, at the output's device resolution, paced by the compositor's
// frame callbacks. Shared by the programs that draw on Wayland.
#pragma once
#include <stddef.h>
#include "animation/frame_buffer.h"

// The program's full-screen window, or a toplevel of a size of its own (the screen saver's, to try it).
struct WindowShape {
    const char* name;   // title and app id
    int width, height;  // logical; 0 x 0 is full screen
    bool any_key_ends;  // a lone modifier too, as a screen saver ends on any input
};

constexpr WindowShape FULL_SCREEN = {"attractor", 0, 0, false};

// Connects to $WAYLAND_DISPLAY and makes the surface of `shape`, not yet shown. False when no
// compositor answers or it lacks what the window needs, with nothing left open and `failure` saying
// why in a few words (empty when there is no compositor to ask). `key_fd` (standard input, or -1) is
// watched while a frame waits, so that a key typed there ends the wait at once.
bool open_wayland_window(int key_fd, char* failure, size_t size, const WindowShape& shape = FULL_SCREEN);
void show_wayland_window();
// Draws `frame`, then waits for the compositor to want the next one: at most one a refresh of the
// surface's output and at most 60 a second; while the compositor shows the surface nowhere, it waits.
void wayland_present(const FrameBuffer& frame);
// A key (other than a lone modifier or lock key, unless the shape says any) was pressed in the window,
// or the compositor closed it.
bool wayland_window_ended();
// The errno value that ended the connection; 0 while it holds.
int wayland_connection_error();
// Safe to call again, and on a lost connection.
void close_wayland_window();
