// Cells to terminal text. A short run of unchanged cells between two changed ones is written again
// rather than jumped over, since a cursor move costs about as many bytes.
#include "platform/linux/terminal_text.h"

namespace {

// "ESC [ row ; column H" with both numbers below 100000.
constexpr size_t MAX_MOVE_BYTES = 14;
constexpr size_t MAX_GLYPH_BYTES = 3;
constexpr int LONGEST_REWRITTEN_RUN = 3;

// Indexed by the lit quarters: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr char ASCII_BY_QUARTERS[] = " `'\",[/F.\\]7_LJ#";
constexpr uint8_t UPPER_LEFT = 0x01 | 0x02;
constexpr uint8_t UPPER_RIGHT = 0x08 | 0x10;
constexpr uint8_t LOWER_LEFT = 0x04 | 0x40;
constexpr uint8_t LOWER_RIGHT = 0x20 | 0x80;

uint8_t* put_number(uint8_t* at, int number)
{
    uint8_t digits[5];
    int count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

// To a 0-based cell; the terminal counts from 1.
uint8_t* move_cursor(uint8_t* at, int row, int column)
{
    *at++ = 0x1b;
    *at++ = '[';
    at = put_number(at, row + 1);
    *at++ = ';';
    at = put_number(at, column + 1);
    *at++ = 'H';
    return at;
}

uint8_t* put_glyph(uint8_t* at, uint8_t dots, Glyphs glyphs)
{
    if (glyphs == Glyphs::ascii) {
        const int quarters = ((dots & UPPER_LEFT) ? 1 : 0) | ((dots & UPPER_RIGHT) ? 2 : 0) |
                             ((dots & LOWER_LEFT) ? 4 : 0) | ((dots & LOWER_RIGHT) ? 8 : 0);
        *at++ = static_cast<uint8_t>(ASCII_BY_QUARTERS[quarters]);
    } else if (dots == 0) {
        *at++ = ' ';
    } else {
        // U+2800 + dots in UTF-8: 1110 0010, 10 1000 dd, 10 dddddd
        *at++ = 0xe2;
        *at++ = static_cast<uint8_t>(0xa0 | dots >> 6);
        *at++ = static_cast<uint8_t>(0x80 | (dots & 0x3f));
    }
    return at;
}

}  // namespace

size_t update_capacity(const PictureLayout& layout)
{
    return static_cast<size_t>(layout.columns) * static_cast<size_t>(layout.rows) * (MAX_MOVE_BYTES + MAX_GLYPH_BYTES);
}

size_t compose_update(const uint8_t* cells, uint8_t* shown, const PictureLayout& layout, Glyphs glyphs, uint8_t* out)
{
    uint8_t* at = out;
    for (int row = 0; row < layout.rows; ++row) {
        const uint8_t* next = cells + row * layout.columns;
        uint8_t* now = shown + row * layout.columns;
        int cursor = -1;  // the cell column the cursor stands at, when it is in this row
        for (int column = 0; column < layout.columns; ++column) {
            if (next[column] == now[column])
                continue;
            if (cursor < 0 || column - cursor > LONGEST_REWRITTEN_RUN)
                at = move_cursor(at, layout.top + row, layout.left + column);
            else
                for (; cursor < column; ++cursor)
                    at = put_glyph(at, next[cursor], glyphs);
            at = put_glyph(at, next[column], glyphs);
            now[column] = next[column];
            cursor = column + 1;
        }
    }
    return static_cast<size_t>(at - out);
}
