// The module on X: frames drawn in the window xscreensaver gives it (or the root window, or one of its
// own), paced.
#pragma once
#include "animation/frame_buffer.h"
#include "platform/xscreensaver/saver_options.h"

// The window, and the pace: the -delay, else one frame per refresh of the window's monitor and at most
// 60 a second, 60 where the server does not tell. One line and status 1 when there is no window.
void start_x11_saver_display(const SaverOptions& options);
void show_x11_saver();
void x11_saver_present(const FrameBuffer& frame);
// The window was destroyed or closed, or (one of its own) got a key.
bool x11_saver_ended();
void close_x11_saver();
