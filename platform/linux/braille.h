// The frame as braille cells: where the picture sits in a terminal of a given size, and which of each
// cell's 2 x 4 dots are lit. Pure functions, for the terminal display, its tests and the benchmarks.
#pragma once
#include <stdint.h>
#include "animation/frame_buffer.h"

// Braille dots are about square, so the picture keeps the frame's 4:3 shape in dots. It is the largest
// that fits, but at most twice the frame's size each way, which bounds the memory a huge terminal costs.
constexpr int MAX_PICTURE_DOT_WIDTH = 2 * FRAME_WIDTH;

struct PictureLayout {
    int dot_width, dot_height;  // the scaled frame, in dots
    int columns, rows;          // the cells it covers
    int left, top;              // its first cell, 0-based, centring it in the terminal
};

// For a terminal of `terminal_columns` x `terminal_rows` cells (0 x 0 included: an empty picture).
PictureLayout fit_picture(int terminal_columns, int terminal_rows);

// Fills layout.columns * layout.rows cells, row by row, each a dot pattern in the bit order of the
// braille block U+2800: bits 0 to 2 are the left column's top three dots, 3 to 5 the right column's,
// 6 and 7 the bottom dots, left then right. A dot is lit when any pixel of its area is lit; when the
// picture is larger than the frame, a dot shows the pixel it falls on.
void render_braille(const FrameBuffer& frame, const PictureLayout& layout, uint8_t* cells);
