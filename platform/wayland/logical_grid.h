// Damage a compositor repaints whole at a fractional scale. It converts a commit's damage from buffer
// pixels to the surface's logical pixels and repaints on that grid; where an edge falls inside a logical
// pixel, kwin_wayland (5.27, the buffer shown through a viewport) repaints too little, and rows of older
// frames stay on screen. An edge on a buffer pixel that is also a whole logical pixel converts exactly,
// however the compositor rounds.
#pragma once
#include "platform/shared/screen_changes.h"

// The smallest rectangle holding `rect` (which lies in the buffer) whose edges are such pixels, for a
// buffer of buffer_width x buffer_height pixels shown on logical_width x logical_height (the viewport's
// destination, or the buffer divided by its integer scale), all positive. Along each axis they are the
// multiples of buffer / gcd(buffer, logical): every third pixel at scale 1.5, every fifth at 1.25,
// every pixel at scale 1.
ScreenRect on_logical_grid(const ScreenRect& rect, int buffer_width, int buffer_height, int logical_width, int logical_height);
