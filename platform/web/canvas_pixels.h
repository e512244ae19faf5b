// The frame's bits as the canvas's pixels: one 32-bit RGBA word per pixel (bytes R, G, B, A in memory,
// little-endian as WebAssembly is), lit white, the background opaque black, rows as in the frame.
#pragma once
#include <stdint.h>
#include "animation/frame_buffer.h"

constexpr uint32_t LIT_PIXEL = 0xFFFFFFFFu;
constexpr uint32_t BACKGROUND_PIXEL = 0xFF000000u;
constexpr int CANVAS_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;

struct CanvasPixels {
    uint32_t pixel[CANVAS_PIXELS];
};

// Overwrites every pixel; reads each frame byte once through a table of its eight pixels.
void expand_frame(const FrameBuffer& frame, CanvasPixels& canvas);
