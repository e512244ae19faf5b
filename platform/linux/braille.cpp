// The scaled picture in braille cells. Each dot row ORs its frame rows together, then visits only the
// lit pixels of the result, so the cost follows what is drawn; a table says which cell and dots each lights.
#include "platform/linux/braille.h"
#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Dot d covers the pixels from d * pixels / dots up to (d + 1) * pixels / dots, and at least one.
struct Area {
    int start, end;
};

Area area(int dot, int dots, int pixels)
{
    const int start = dot * pixels / dots;
    return {start, std::max((dot + 1) * pixels / dots, start + 1)};
}

// Where a pixel column's dots sit: their cell column and which of its dots (all four rows) they are;
// `spill` is for the cell to the right, where the picture is larger than the frame and a pixel's two
// dots fall in two cells.
struct ColumnDots {
    int cell;
    uint8_t bits, spill;
};

// The dots of each column of a cell, and of each row.
constexpr uint8_t COLUMN_BITS[2] = {0x47, 0xb8};
constexpr uint8_t ROW_BITS[4] = {0x09, 0x12, 0x24, 0xc0};

void map_columns(int dots, ColumnDots* columns)
{
    std::fill(columns, columns + FRAME_WIDTH, ColumnDots{-1, 0, 0});
    for (int dot = 0; dot < dots; ++dot) {
        const Area covered = area(dot, dots, FRAME_WIDTH);
        for (int pixel = covered.start; pixel < covered.end; ++pixel) {
            ColumnDots& column = columns[pixel];
            if (column.cell < 0)
                column.cell = dot / 2;
            uint8_t& bits = dot / 2 == column.cell ? column.bits : column.spill;
            bits = static_cast<uint8_t>(bits | COLUMN_BITS[dot % 2]);
        }
    }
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
    ColumnDots columns[FRAME_WIDTH];
    map_columns(layout.dot_width, columns);

    for (int y = 0; y < layout.dot_height; ++y) {
        const Area rows = area(y, layout.dot_height, FRAME_HEIGHT);
        uint8_t line[FRAME_STRIDE] = {};
        for (int row = rows.start; row < rows.end; ++row)
            for (int byte = 0; byte < FRAME_STRIDE; ++byte)
                line[byte] |= frame.bytes[row * FRAME_STRIDE + byte];

        uint8_t* cell_row = cells + y / 4 * layout.columns;
        const uint8_t row_bits = ROW_BITS[y % 4];
        for (int word = 0; word < FRAME_WORDS_IN_A_ROW; ++word) {
            for (uint64_t lit = load_frame_word(line + 8 * word); lit != 0; lit &= lit - 1) {
                const ColumnDots& column = columns[64 * word + 63 - std::countr_zero(lit)];
                cell_row[column.cell] |= column.bits & row_bits;
                if (column.spill != 0)
                    cell_row[column.cell + 1] |= column.spill & row_bits;
            }
        }
    }
}
