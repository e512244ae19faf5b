// The frame scaled into braille cells: where the picture sits for a terminal size, that no lit pixel
// is lost, and each dot of real frames against its area of the frame, pixel by pixel.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>
#include "platform/linux/braille.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/reference.h"

namespace {

// Checks fit_picture against a table, and render_braille against plain recomputations from the
// frame's pixels. The render tests lay out a picture for each of SIZES, render it into cells, and
// compare the dots with those that area() says should be lit. Cells are bytes in row order, each
// two dots wide and four high, and this table, indexed by dot row and then dot column within the
// cell, gives a dot's bit.
constexpr uint8_t DOT_BIT[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

std::vector<uint8_t> render(const FrameBuffer& frame, const PictureLayout& layout)
{
    // The extra last byte is a guard against writes past the end. The cells start as 0xaa too, so
    // one left unwritten shows a pattern of lit and dark dots instead of passing for blank.
    std::vector<uint8_t> cells(static_cast<size_t>(layout.columns * layout.rows) + 1, 0xaa);
    render_braille(frame, layout, cells.data());
    // EXPECT rather than ASSERT, which works only in functions returning void.
    EXPECT_EQ(cells.back(), 0xaa) << "wrote past the cells";
    cells.pop_back();
    return cells;
}

bool dot_lit(const std::vector<uint8_t>& cells, const PictureLayout& layout, int x, int y)
{
    // With 64 columns, dot (5, 6) is in cell 6 / 4 * 64 + 5 / 2 = 66, at DOT_BIT[2][1].
    return (cells[static_cast<size_t>(y / 4 * layout.columns + x / 2)] & DOT_BIT[y % 4][x % 2]) != 0;
}

// The pixels dot number `dot` of `dots` covers along an axis: at least one.
std::pair<int, int> area(int dot, int dots, int pixels)
{
    // The end is exclusive. 82 dots over 640 pixels give dot 1 the pixels 7 to 14; 800 dots give
    // dots 0 and 1 both pixel 0, the second bound keeping dot 0 from being empty.
    const int start = dot * pixels / dots;
    return {start, std::max((dot + 1) * pixels / dots, start + 1)};
}

TEST(FitPicture, LargestFourByThreePictureCentredInTheTerminal)
{
    struct Case {
        int columns, rows;
        PictureLayout want;
    };
    // For 41 x 17 the width allows 82 dots, so the height is 82 * 3 / 4 = 61; those fill 16 rows,
    // the last partly, and the one spare row halves to a top margin of 0.
    const Case cases[] = {
        {200, 60, {320, 240, 160, 60, 20, 0}},     // wide: the height decides
        {80, 24, {128, 96, 64, 24, 8, 0}},
        {100, 40, {200, 150, 100, 38, 0, 1}},      // tall: the width decides
        {41, 17, {82, 61, 41, 16, 0, 0}},          // odd sizes round down
        {320, 120, {640, 480, 320, 120, 0, 0}},    // one dot a pixel
        {400, 150, {800, 600, 400, 150, 0, 0}},    // larger than the frame
        {1000, 1000, {1280, 960, 640, 240, 180, 380}},  // at most twice the frame
        {1, 1, {2, 1, 1, 1, 0, 0}},
        {0, 0, {0, 0, 0, 0, 0, 0}},
        {0, 50, {0, 0, 0, 0, 0, 25}},
        {50, 0, {0, 0, 0, 0, 25, 0}},
    };
    for (const Case& c : cases) {
        const PictureLayout got = fit_picture(c.columns, c.rows);
        const int got_fields[] = {got.dot_width, got.dot_height, got.columns, got.rows, got.left, got.top};
        const int want_fields[] = {c.want.dot_width, c.want.dot_height, c.want.columns, c.want.rows, c.want.left, c.want.top};
        EXPECT_EQ(std::vector<int>(got_fields, got_fields + 6), std::vector<int>(want_fields, want_fields + 6))
            << c.columns << " x " << c.rows;
    }
}

// Fewer dots than pixels, exactly as many, and more, down to a single cell.
const int SIZES[][2] = {{200, 60}, {80, 24}, {41, 17}, {1, 1}, {320, 120}, {400, 150}};

// The dots along one axis whose area holds the pixel.
std::vector<int> holding(int pixel, int dots, int pixels)
{
    // More than one dot is found only where dots outnumber pixels, as neighbouring areas then
    // coincide.
    std::vector<int> found;
    for (int dot = 0; dot < dots; ++dot) {
        const auto [start, end] = area(dot, dots, pixels);
        if (start <= pixel && pixel < end)
            found.push_back(dot);
    }
    return found;
}

TEST(RenderBraille, ASinglePixelLightsTheDotsWhoseAreaHoldsIt)
{
    auto frame = std::make_unique<FrameBuffer>();
    for (const auto& size : SIZES) {
        const PictureLayout layout = fit_picture(size[0], size[1]);
        for (int row = 0; row < FRAME_HEIGHT; row += (row < 8 || row > 470) ? 1 : 17) {
            for (int column = 0; column < FRAME_WIDTH; column += (column < 8 || column > 630) ? 1 : 23) {
                clear(*frame);
                set_pixel(*frame, static_cast<unsigned>(column), static_cast<unsigned>(row));
                const std::vector<uint8_t> cells = render(*frame, layout);
                std::vector<std::pair<int, int>> want;
                for (int y : holding(row, layout.dot_height, FRAME_HEIGHT))
                    for (int x : holding(column, layout.dot_width, FRAME_WIDTH))
                        want.emplace_back(x, y);
                ASSERT_FALSE(want.empty()) << "pixel " << column << "," << row << " vanished";
                std::vector<std::pair<int, int>> got;
                // The inverse of dot_lit's arithmetic: with 64 columns, cell 66 holds dots 4 and 5
                // across and 4 to 7 down. Unlike dot_lit, this finds stray dots anywhere in the
                // cells.
                for (size_t cell = 0; cell < cells.size(); ++cell)
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 2; ++x)
                            if (cells[cell] & DOT_BIT[y][x])
                                got.emplace_back(static_cast<int>(cell) % layout.columns * 2 + x,
                                                 static_cast<int>(cell) / layout.columns * 4 + y);
                // The dots come out cell by cell but are expected row by row, so both lists are
                // sorted before comparing.
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                ASSERT_EQ(got, want) << size[0] << " x " << size[1] << ", pixel " << column << "," << row;
            }
        }
    }
}

TEST(RenderBraille, AFullFrameLightsEveryDotOfThePictureAndNoOther)
{
    auto frame = std::make_unique<FrameBuffer>();
    for (uint8_t& byte : frame->bytes)
        byte = 0xff;
    for (const auto& size : SIZES) {
        const PictureLayout layout = fit_picture(size[0], size[1]);
        const std::vector<uint8_t> cells = render(*frame, layout);
        // The loops cover whole cells, beyond the picture: at 41 x 17 its 61 dot rows take 16 cell
        // rows, or 64 dot rows, and the last three must stay dark.
        for (int y = 0; y < 4 * layout.rows; ++y)
            for (int x = 0; x < 2 * layout.columns; ++x)
                ASSERT_EQ(dot_lit(cells, layout, x, y), x < layout.dot_width && y < layout.dot_height)
                    << size[0] << " x " << size[1] << ", dot " << x << "," << y;
    }
}

TEST(RenderBraille, EachDotOfRealFramesIsLitWhenAnyPixelOfItsAreaIs)
{
    auto run = std::make_unique<ReferenceRun>();
    start_run(*run, 2026);
    for (int frame = 1; frame <= 1500; ++frame) {
        step(*run);
        // A run advances one frame per step, so the frames between are computed but not compared.
        if (frame != 1 && frame != 400 && frame != 1500)
            continue;
        for (const auto& size : SIZES) {
            const PictureLayout layout = fit_picture(size[0], size[1]);
            const std::vector<uint8_t> cells = render(run->buffer, layout);
            for (int y = 0; y < layout.dot_height; ++y) {
                const auto [top, bottom] = area(y, layout.dot_height, FRAME_HEIGHT);
                for (int x = 0; x < layout.dot_width; ++x) {
                    const auto [left, right] = area(x, layout.dot_width, FRAME_WIDTH);
                    // At 80 x 24 a dot stands for 5 x 5 pixels, and the search ends at the first
                    // lit one; at 400 x 150 it stands for just one.
                    bool any = false;
                    for (int row = top; row < bottom && !any; ++row)
                        for (int column = left; column < right && !any; ++column)
                            any = pixel_lit(run->buffer, column, row);
                    ASSERT_EQ(dot_lit(cells, layout, x, y), any)
                        << "frame " << frame << ", " << size[0] << " x " << size[1] << ", dot " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
