// The scaled picture in braille cells. Each lit pixel is looked up once, in two tables that say which
// dots it falls in, so the cost follows the lit pixels (at most a few tens of thousands), not the dots.
#include "platform/linux/braille.h"
#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

constexpr int WORDS_PER_ROW = FRAME_STRIDE / 8;
constexpr uint64_t LEFTMOST_PIXEL = uint64_t{1} << 63;

// The dots a pixel lights along one axis: `count` of them from `first` (one unless the picture is larger).
struct DotSpan {
    int first;
    int count;
};

// Dot d covers the pixels from d * pixels / dots up to (d + 1) * pixels / dots, and at least one.
void map_axis(int pixels, int dots, DotSpan* spans)
{
    std::fill(spans, spans + pixels, DotSpan{0, 0});
    for (int dot = 0; dot < dots; ++dot) {
        const int start = dot * pixels / dots;
        const int end = std::max((dot + 1) * pixels / dots, start + 1);
        for (int pixel = start; pixel < end; ++pixel) {
            if (spans[pixel].count == 0)
                spans[pixel].first = dot;
            ++spans[pixel].count;
        }
    }
}

// [dot row within the cell][dot column within the cell]
constexpr uint8_t DOT_BIT[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Eight frame bytes with the leftmost pixel in the top bit.
uint64_t load_pixels(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = word << 8 | bytes[i];
    return word;
}

void light(uint8_t* cells, int columns, DotSpan across, DotSpan down)
{
    for (int y = down.first; y < down.first + down.count; ++y)
        for (int x = across.first; x < across.first + across.count; ++x)
            cells[y / 4 * columns + x / 2] |= DOT_BIT[y % 4][x % 2];
}

}  // namespace

PictureLayout fit_picture(int terminal_columns, int terminal_rows)
{
    int width = 0;
    int height = 0;
    if (3 * 2 * terminal_columns <= 4 * 4 * terminal_rows) {
        width = 2 * terminal_columns;
        height = width * 3 / 4;
    } else {
        height = 4 * terminal_rows;
        width = height * 4 / 3;
    }
    if (width > MAX_PICTURE_DOT_WIDTH) {
        width = MAX_PICTURE_DOT_WIDTH;
        height = MAX_PICTURE_DOT_WIDTH * 3 / 4;
    }
    const int columns = (width + 1) / 2;
    const int rows = (height + 3) / 4;
    return {width, height, columns, rows, (terminal_columns - columns) / 2, (terminal_rows - rows) / 2};
}

void render_braille(const FrameBuffer& frame, const PictureLayout& layout, uint8_t* cells)
{
    std::fill(cells, cells + layout.columns * layout.rows, uint8_t{0});
    if (layout.columns == 0 || layout.rows == 0)
        return;
    DotSpan across[FRAME_WIDTH];
    DotSpan down[FRAME_HEIGHT];
    map_axis(FRAME_WIDTH, layout.dot_width, across);
    map_axis(FRAME_HEIGHT, layout.dot_height, down);

    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const uint8_t* bytes = frame.bytes + row * FRAME_STRIDE;
        for (int word = 0; word < WORDS_PER_ROW; ++word) {
            for (uint64_t pixels = load_pixels(bytes + 8 * word); pixels != 0;) {
                const int column = std::countl_zero(pixels);
                pixels &= ~(LEFTMOST_PIXEL >> column);
                light(cells, layout.columns, across[64 * word + column], down[row]);
            }
        }
    }
}
