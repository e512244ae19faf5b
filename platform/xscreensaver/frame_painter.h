// Draws frames on the canvas, the largest 4:3 picture centred on black, nearest neighbour.
#pragma once
#include "animation/frame_buffer.h"
#include "platform/xscreensaver/saver_window.h"

// Brings the window's picture to `frame`: all of it when `everything` (the first frame, a new size, an
// expose), else what changed since the frame painted before.
void paint_frame(const Canvas& canvas, const FrameBuffer& frame, bool everything);
