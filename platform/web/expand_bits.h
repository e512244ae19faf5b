// The frame's one-bit pixels spread to 32-bit pixels, lit white and unlit opaque black: little-endian,
// the web canvas's RGBA bytes.
#pragma once
#include <stdint.h>
#include "animation/frame_buffer.h"

constexpr uint32_t LIT_PIXEL = 0xFFFFFFFFu;
constexpr uint32_t UNLIT_PIXEL = 0xFF000000u;

// Pure and allocation-free, so the page can call it every frame and a benchmark can time it alone.
// Writes FRAME_WIDTH pixels to each of FRAME_HEIGHT rows starting at `pixels`, rows `row_pitch`
// pixels apart (row_pitch >= FRAME_WIDTH); whatever lies between the rows is left as it is.
void expand_bits(const FrameBuffer& frame, uint32_t* pixels, int row_pitch);
