// One loop for both formats, made for each pixel type by a template. The stores of the known colour
// replace a read of each pixel: the buffer is far larger than the caches and its changes are scattered,
// so a load, XOR and store per pixel waited on memory at every cell.
#include "platform/wayland/pixel_flips.h"
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint16_t RGB565_WHITE = 0xFFFF;
constexpr uint32_t XRGB8888_WHITE = 0x00FFFFFF;
constexpr int WORD_BITS = 64;
constexpr uint64_t TOP_BIT = uint64_t{1} << 63;

template <typename Pixel, Pixel WHITE>
void flip(unsigned char* pixels, size_t stride, const ScreenRect* rects, int count)
{
    for (const ScreenRect* rect = rects; rect != rects + count; ++rect)
        for (int y = rect->y; y < rect->y + rect->height; ++y) {
            Pixel* row = reinterpret_cast<Pixel*>(pixels + static_cast<size_t>(y) * stride);
            for (int x = rect->x; x < rect->x + rect->width; ++x)
                row[x] ^= WHITE;
        }
}

// A store of BLOCK pixels at a cell's first one covers the cell and the start of the next, and no more,
// when every cell is at most BLOCK pixels wide and any two side by side at least BLOCK.
template <typename Pixel, Pixel WHITE, int BLOCK>
void store_cells(unsigned char* pixels, size_t stride, const ScreenLayout& layout, const FrameBuffer& shown, const FrameBuffer& next)
{
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const int offset = row * FRAME_STRIDE;
        if (std::memcmp(shown.bytes + offset, next.bytes + offset, FRAME_STRIDE) == 0)
            continue;
        const int top = layout.row_edge[row];
        const int height = layout.row_edge[row + 1] - top;
        if (height == 0)
            continue;
        // One word more, black: right of the picture is its black border, if anything.
        uint64_t lit[FRAME_WORDS_IN_A_ROW + 1] = {};
        uint64_t changed[FRAME_WORDS_IN_A_ROW];
        for (int w = 0; w < FRAME_WORDS_IN_A_ROW; ++w) {
            lit[w] = load_frame_word(next.bytes + offset + 8 * w);
            changed[w] = load_frame_word(shown.bytes + offset + 8 * w) ^ lit[w];
        }
        unsigned char* first_row = pixels + static_cast<size_t>(top) * stride;
        for (int w = 0; w < FRAME_WORDS_IN_A_ROW; ++w)
            for (uint64_t bits = changed[w]; bits != 0;) {
                const int bit = std::countl_zero(bits);
                bits &= ~(TOP_BIT >> bit);
                const int column = w * WORD_BITS + bit;
                const int after = column + 1;
                const Pixel here = (lit[w] << bit & TOP_BIT) != 0 ? WHITE : 0;
                const Pixel beside = (lit[after / WORD_BITS] << after % WORD_BITS & TOP_BIT) != 0 ? WHITE : 0;
                const int x = layout.column_edge[column];
                const int width = layout.column_edge[after] - x;
                unsigned char* start = first_row + static_cast<size_t>(x) * sizeof(Pixel);
                if (x + BLOCK <= layout.screen_width) {
                    Pixel block[static_cast<size_t>(BLOCK)];
                    for (int i = 0; i < BLOCK; ++i)
                        block[i] = i < width ? here : beside;
                    for (int y = 0; y < height; ++y)
                        std::memcpy(start + static_cast<size_t>(y) * stride, block, sizeof block);
                } else {
                    for (int y = 0; y < height; ++y) {
                        Pixel* cell = reinterpret_cast<Pixel*>(start + static_cast<size_t>(y) * stride);
                        std::fill(cell, cell + width, here);
                    }
                }
            }
    }
}

template <typename Pixel, Pixel WHITE>
bool store(unsigned char* pixels, size_t stride, const ScreenLayout& layout, const FrameBuffer& shown, const FrameBuffer& next)
{
    int narrowest = layout.column_edge[1] - layout.column_edge[0];
    int widest = narrowest;
    for (int column = 1; column < FRAME_WIDTH; ++column) {
        const int width = layout.column_edge[column + 1] - layout.column_edge[column];
        narrowest = std::min(narrowest, width);
        widest = std::max(widest, width);
    }
    const auto fits = [&](int block) { return widest <= block && block <= 2 * narrowest; };
    if (fits(2))
        store_cells<Pixel, WHITE, 2>(pixels, stride, layout, shown, next);
    else if (fits(4))
        store_cells<Pixel, WHITE, 4>(pixels, stride, layout, shown, next);
    else if (fits(8))
        store_cells<Pixel, WHITE, 8>(pixels, stride, layout, shown, next);
    else if (fits(16))
        store_cells<Pixel, WHITE, 16>(pixels, stride, layout, shown, next);
    else
        return false;
    return true;
}

}  // namespace

int pixel_bytes(PixelFormat format)
{
    return format == PixelFormat::rgb565 ? sizeof(uint16_t) : sizeof(uint32_t);
}

void flip_rects(PixelFormat format, unsigned char* pixels, size_t stride, const ScreenRect* rects, int count)
{
    if (format == PixelFormat::rgb565)
        flip<uint16_t, RGB565_WHITE>(pixels, stride, rects, count);
    else
        flip<uint32_t, XRGB8888_WHITE>(pixels, stride, rects, count);
}

bool store_changed_cells(PixelFormat format, unsigned char* pixels, size_t stride, const ScreenLayout& layout,
                         const FrameBuffer& shown, const FrameBuffer& next)
{
    if (format == PixelFormat::rgb565)
        return store<uint16_t, RGB565_WHITE>(pixels, stride, layout, shown, next);
    return store<uint32_t, XRGB8888_WHITE>(pixels, stride, layout, shown, next);
}
