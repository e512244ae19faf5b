// One table lookup per frame byte: its eight pixels, leftmost (the high bit) first.
#include "platform/web/expand_bits.h"
#include <array>
#include <cstddef>
#include <cstring>

namespace {

struct EightPixels {
    uint32_t pixel[8];
};

constexpr std::array<EightPixels, 256> make_table()
{
    std::array<EightPixels, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            table[byte].pixel[bit] = (byte & (0x80u >> bit)) != 0 ? LIT_PIXEL : UNLIT_PIXEL;
    return table;
}

constexpr std::array<EightPixels, 256> TABLE = make_table();

}  // namespace

void expand_bits(const FrameBuffer& frame, uint32_t* pixels, int row_pitch)
{
    const uint8_t* source = frame.bytes;
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        uint32_t* out = pixels + static_cast<std::ptrdiff_t>(row) * row_pitch;
        for (int column = 0; column < FRAME_STRIDE; ++column, ++source, out += 8)
            std::memcpy(out, TABLE[*source].pixel, sizeof(EightPixels));
    }
}
