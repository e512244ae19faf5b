// The 640 x 480 one-bit frame, laid out as the two-colour VGA mode's display memory
// (480 rows of 80 bytes, top row first, leftmost pixel in the high bit), so presenting it is one block copy.
#pragma once
#include <stdint.h>

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480;
constexpr int FRAME_STRIDE = 80;
constexpr int FRAME_BYTES = FRAME_STRIDE * FRAME_HEIGHT;

struct FrameBuffer {
    uint8_t bytes[FRAME_BYTES];
};

inline void clear(FrameBuffer& frame)
{
    for (uint8_t& byte : frame.bytes)
        byte = 0;
}

// Each pixel's bit in its byte, leftmost first. A load here leaves the plotting loop's arithmetic units
// to the point's own chain, where a shift by a variable count would compete for them.
inline constexpr uint8_t PIXEL_BIT[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// A row as 64-pixel words, for the displays that read rows a word at a time.
constexpr int FRAME_WORDS_IN_A_ROW = FRAME_STRIDE / 8;

// Eight of a row's bytes as one word, the leftmost pixel in the top bit.
inline uint64_t load_frame_word(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = word << 8 | bytes[i];
    return word;
}

// column 0..639, row 0..479; lights one pixel, leaving the others of its byte as they are.
inline void set_pixel(FrameBuffer& frame, unsigned column, unsigned row)
{
    frame.bytes[row * FRAME_STRIDE + column / 8] |= PIXEL_BIT[column % 8];
}
