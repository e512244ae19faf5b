// A window on a Wayland compositor: one surface, full screen or of a size of its own, drawn in shared
// memory by flipping what changed, at the output's device resolution, paced by the compositor's frame
// callbacks. Shared by the programs that draw on Wayland.
#pragma once
#include <stddef.h>
#include "platform/shared/frame_display.h"

// A full-screen window, or a toplevel of a size of its own (a screen saver's, to try it).
struct WindowShape {
    const char* name;   // title and app id
    int width, height;  // logical; 0 x 0 is full screen
    bool any_key_ends;  // a lone modifier too, as a screen saver ends on any input
};

// Connects to $WAYLAND_DISPLAY and makes the surface of `shape`, not yet shown. Null when no compositor
// answers or it lacks what the window needs, with nothing left open and `failure` saying why in a few
// words (empty when there is no compositor to ask). `key_fd` (standard input, or -1) is watched while a
// frame waits, so that a key typed there ends the wait at once. A lost connection ends the run as
// platform/wayland/connection_loss.h says. Its frames come when the compositor wants one, at most one a
// refresh of the surface's output, as platform/shared/pacer.h bounds them; while the compositor shows the surface
// nowhere, none. It ends on a key (other than a lone modifier or lock key, unless the shape says any),
// or when the compositor closes it.
FrameDisplay* open_wayland_window(int key_fd, const WindowShape& shape, char* failure, size_t size);
