// The flips as X's 16-bit rectangles, only where the window can be seen: X coordinates reach 32,767, a
// window may be larger and lie partly off the screen, and a cast of a larger value would wrap.
#pragma once
#include <X11/Xlib.h>
#include "platform/shared/screen_changes.h"

// The largest coordinate a 16-bit rectangle reaches.
constexpr int MOST_X_COORDINATE = 32767;

// The part of a width x height window whose top left corner is at (window_x, window_y) on a screen of
// screen_width x screen_height, in the window's own coordinates, that lies on the screen and within
// 16-bit coordinates; width or height 0 when none does.
ScreenRect drawable_area(int window_x, int window_y, int width, int height, int screen_width, int screen_height);

// Each rectangle of `from` cut to `area` (itself within 16-bit coordinates), written to `to` when
// anything is left of it; returns how many were written.
int clipped_x_rects(const ScreenRect* from, int count, const ScreenRect& area, XRectangle* to);
