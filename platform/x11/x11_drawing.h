// Frames drawn into an X window by the program itself: the window's where there is no GPU to scale them,
// and the screen saver's. Each frame sends only the cells of the pixels that changed, as filled
// rectangles (platform/screen_changes.h).
#pragma once
#include <X11/Xlib.h>
#include "animation/frame_buffer.h"

// Draws into `window` from now on, in its own colormap's black and white; false when the window is gone.
bool start_x11_drawing(Display* display, Window window);
// Sends what changed since the frame before (everything after redraw_x11_window), without waiting.
void x11_draw(const FrameBuffer& frame);
// The next frame is drawn whole at the window's size then: the first one, and after a resize or an expose.
void redraw_x11_window();
void stop_x11_drawing();
