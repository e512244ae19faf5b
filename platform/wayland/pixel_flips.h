// The changes of platform/shared/screen_changes.h in a buffer of pixels, in either format the window
// draws in. Black is 0 and white has every colour bit set in both, so a flip is an XOR, and both colours
// stay exact when a compositor widens RGB565's channels to 8 bits.
#pragma once
#include <stddef.h>
#include "animation/frame_buffer.h"
#include "platform/shared/screen_changes.h"

// RGB565 takes half the memory of XRGB8888, which every compositor takes.
enum class PixelFormat { rgb565, xrgb8888 };

int pixel_bytes(PixelFormat format);
// Inverts the pixels of `count` rectangles in `pixels`, whose rows are `stride` bytes apart and aligned
// for the format's pixels.
void flip_rects(PixelFormat format, unsigned char* pixels, size_t stride, const ScreenRect* rects, int count);
// Turns `pixels` (laid out by `layout`, rows `stride` bytes apart and aligned for the format), which
// show exactly `shown`, into `next`: the cells of the frame pixels that differ are stored in next's
// colour, each with a few whole-word stores that also give the start of the cell to its right its own
// next colour; nothing is read from the pixels. False, drawing nothing, where the cells are too narrow
// or too wide for such stores (a picture narrower than the frame, or cells wider than 16 pixels): then
// flip_rects of collect_flips' rectangles does it.
bool store_changed_cells(PixelFormat format, unsigned char* pixels, size_t stride, const ScreenLayout& layout,
                         const FrameBuffer& shown, const FrameBuffer& next);
