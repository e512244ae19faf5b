// Expanding a frame through a table made at compile time: 256 byte values, each its eight pixels,
// the high bit leftmost.
#include "platform/web/canvas_pixels.h"

namespace {

struct ByteExpansion {
    uint32_t pixels[256][8];
};

constexpr ByteExpansion make_expansion()
{
    ByteExpansion table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            table.pixels[byte][bit] = (byte & (0x80u >> bit)) != 0 ? LIT_PIXEL : BACKGROUND_PIXEL;
    return table;
}

constexpr ByteExpansion EXPANSION = make_expansion();

}  // namespace

void expand_frame(const FrameBuffer& frame, CanvasPixels& canvas)
{
    uint32_t* out = canvas.pixel;
    for (const uint8_t byte : frame.bytes) {
        const uint32_t* eight = EXPANSION.pixels[byte];
        for (int bit = 0; bit < 8; ++bit)
            *out++ = eight[bit];
    }
}
