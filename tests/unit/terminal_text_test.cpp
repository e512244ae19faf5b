// Cells to terminal text: the exact bytes of small updates, every braille pattern's UTF-8, the ASCII
// stand-ins, that an unchanged picture costs nothing, and that no update outgrows its capacity.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include "platform/linux/terminal_text.h"

namespace {

// One row of `columns` cells at row `top`, column `left`, 0-based.
PictureLayout row_layout(int columns, int left, int top)
{
    return {2 * columns, 4, columns, 1, left, top};
}

std::string update(const std::vector<uint8_t>& cells, std::vector<uint8_t>& shown, const PictureLayout& layout, Glyphs glyphs)
{
    std::vector<uint8_t> out(update_capacity(layout) + 1);
    const size_t length = compose_update(cells.data(), shown.data(), layout, glyphs, out.data());
    EXPECT_LE(length, update_capacity(layout));
    EXPECT_EQ(shown, cells) << "shown must end as the cells";
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(ComposeUpdate, WritesOnlyChangedCellsWithCursorMovesAcrossLongGaps)
{
    struct Case {
        std::vector<uint8_t> before, after;
        std::string want;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, ""},
        {{0, 0, 0}, {0x01, 0, 0xff}, "\x1b[5;11H\xe2\xa0\x81 \xe2\xa3\xbf"},  // a short gap is written again
        {{0x01, 0, 0xff}, {0, 0, 0xff}, "\x1b[5;11H "},
        {{0, 0, 0, 0, 0, 0}, {0x40, 0, 0, 0, 0x80, 0}, "\x1b[5;11H\xe2\xa1\x80   \xe2\xa2\x80"},
        {{0, 0, 0, 0, 0, 0}, {0x40, 0, 0, 0, 0, 0x80}, "\x1b[5;11H\xe2\xa1\x80\x1b[5;16H\xe2\xa2\x80"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> shown = c.before;
        EXPECT_EQ(update(c.after, shown, row_layout(static_cast<int>(c.after.size()), 10, 4), Glyphs::braille), c.want);
    }
}

TEST(ComposeUpdate, EveryRowStartsWithAMoveToItsCell)
{
    const PictureLayout layout = {4, 8, 2, 2, 99999 - 2, 65534};
    std::vector<uint8_t> shown(4, 0);
    EXPECT_EQ(update({0x01, 0x02, 0x04, 0x08}, shown, layout, Glyphs::ascii), "\x1b[65535;99998H``\x1b[65536;99998H,'");
}

TEST(ComposeUpdate, EveryPatternIsItsBrailleCharacterInUtf8)
{
    for (int dots = 1; dots < 256; ++dots) {
        std::vector<uint8_t> shown = {0};
        const std::string text = update({static_cast<uint8_t>(dots)}, shown, row_layout(1, 0, 0), Glyphs::braille);
        ASSERT_EQ(text.substr(0, 6), "\x1b[1;1H");
        ASSERT_EQ(text.size(), 9u);
        const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[6 + i])); };
        ASSERT_EQ(byte(0) & 0xf0, 0xe0u);
        ASSERT_EQ(byte(1) & 0xc0, 0x80u);
        ASSERT_EQ(byte(2) & 0xc0, 0x80u);
        const unsigned code_point = (byte(0) & 0x0f) << 12 | (byte(1) & 0x3f) << 6 | (byte(2) & 0x3f);
        EXPECT_EQ(code_point, 0x2800u + static_cast<unsigned>(dots));
    }
}

TEST(ComposeUpdate, AsciiShowsWhichQuartersOfTheCellAreLit)
{
    // Quarters as bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right; the dots of each.
    const uint8_t QUARTER_DOTS[4][2] = {{0x01, 0x02}, {0x08, 0x10}, {0x04, 0x40}, {0x20, 0x80}};
    std::set<char> seen[16];
    for (int dots = 0; dots < 256; ++dots) {
        int quarters = 0;
        for (int q = 0; q < 4; ++q)
            if (dots & (QUARTER_DOTS[q][0] | QUARTER_DOTS[q][1]))
                quarters |= 1 << q;
        std::vector<uint8_t> shown = {static_cast<uint8_t>(dots == 0 ? 1 : 0)};
        const std::string text = update({static_cast<uint8_t>(dots)}, shown, row_layout(1, 0, 0), Glyphs::ascii);
        ASSERT_EQ(text.size(), 7u);
        const char glyph = text[6];
        ASSERT_TRUE(glyph >= ' ' && glyph <= '~') << dots;
        EXPECT_EQ(glyph == ' ', dots == 0) << dots;
        seen[quarters].insert(glyph);
    }
    std::set<char> glyphs;
    for (const std::set<char>& one : seen) {
        EXPECT_EQ(one.size(), 1u) << "one character for each set of lit quarters";
        glyphs.insert(one.begin(), one.end());
    }
    EXPECT_EQ(glyphs.size(), 16u) << "a different character for each";
}

TEST(ComposeUpdate, NoUpdateOutgrowsItsCapacity)
{
    for (int every = 1; every <= 9; ++every) {
        for (Glyphs glyphs : {Glyphs::braille, Glyphs::ascii}) {
            const PictureLayout layout = {200, 40, 100, 10, 65535 - 100, 65535 - 10};
            std::vector<uint8_t> cells(1000, 0);
            std::vector<uint8_t> shown(1000, 0);
            for (size_t i = 0; i < cells.size(); i += static_cast<size_t>(every))
                cells[i] = 0xff;
            EXPECT_FALSE(update(cells, shown, layout, glyphs).empty());
        }
    }
}

}  // namespace
