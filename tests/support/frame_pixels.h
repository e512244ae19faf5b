// Reading one pixel of a frame back, as the tests that check a frame pixel by pixel all do.
#pragma once
#include "animation/frame_buffer.h"

// Whether pixel (column, row) is lit: its bit, leftmost pixel in the byte's high bit.
inline bool pixel_lit(const FrameBuffer& frame, int column, int row)
{
    return (frame.bytes[row * FRAME_STRIDE + column / 8] & PIXEL_BIT[column % 8]) != 0;
}
