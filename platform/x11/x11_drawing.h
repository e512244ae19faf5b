// Frames drawn into an X window by the program itself: the window's where there is no GPU to scale them,
// and the screen saver's. Each frame sends only the cells of the pixels that changed, as filled
// rectangles (platform/shared/screen_changes.h).
#pragma once
#include <X11/Xlib.h>
#include "animation/frame_buffer.h"

// Draws into `window` from now on, in its own colormap's black and white; false when the window is gone.
bool start_x11_drawing(Display* display, Window window);
// Sends what changed since the frame before (the first one whole), without waiting.
void x11_draw(const FrameBuffer& frame);
// Sends the frame on screen again, whole, at the window's size now: after a resize, an expose, a move.
void redraw_x11_window();
void stop_x11_drawing();
