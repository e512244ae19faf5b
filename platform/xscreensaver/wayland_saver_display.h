// The module on a Wayland compositor: the overlay layer of every output (-overlay, the screen saver),
// their background layer (-root and no option, a live wallpaper), or a toplevel of its own (-window).
#pragma once
#include "animation/frame_buffer.h"
#include "platform/xscreensaver/saver_options.h"

// Connects and binds what the target needs; one line and status 1 when it cannot (no compositor, no
// layer shell, no such output).
void start_wayland_saver_display(const SaverOptions& options);
void show_wayland_saver();
void wayland_saver_present(const FrameBuffer& frame);
// The run is over (input on the overlay, a key or the close button on the window, the compositor closing
// the surfaces). A lost connection is one line and status 1, at once.
bool wayland_saver_ended();
void close_wayland_saver();
