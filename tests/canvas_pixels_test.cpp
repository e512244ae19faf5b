// The web display's expansion of a frame into canvas pixels, compiled natively: every pixel is written,
// lit ones white and the rest opaque black, the high bit of each byte leftmost.
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <memory>
#include "platform/web/canvas_pixels.h"

namespace {

TEST(CanvasPixels, LitPixelsAreWhiteAtTheirPlaceAndAllOthersOpaqueBlack)
{
    struct Case { unsigned column, row; };
    // Both ends of a byte, the frame's corners, and a pixel whose byte has a lit neighbour.
    const Case lit[] = {{0, 0}, {7, 0}, {8, 0}, {639, 0}, {0, 479}, {639, 479}, {321, 240}, {322, 240}, {100, 37}};
    auto frame = std::make_unique<FrameBuffer>();
    clear(*frame);
    for (const Case& c : lit)
        set_pixel(*frame, c.column, c.row);
    auto canvas = std::make_unique<CanvasPixels>();
    for (uint32_t& pixel : canvas->pixel)
        pixel = 0x12345678u;

    expand_frame(*frame, *canvas);

    int white = 0;
    for (int i = 0; i < CANVAS_PIXELS; ++i) {
        const uint32_t pixel = canvas->pixel[i];
        ASSERT_TRUE(pixel == LIT_PIXEL || pixel == BACKGROUND_PIXEL) << "pixel " << i;
        white += pixel == LIT_PIXEL;
    }
    EXPECT_EQ(white, static_cast<int>(std::size(lit)));
    for (const Case& c : lit)
        EXPECT_EQ(canvas->pixel[c.row * FRAME_WIDTH + c.column], LIT_PIXEL) << c.column << "," << c.row;
}

TEST(CanvasPixels, WordsAreRgbaBytesInMemory)
{
    const uint32_t words[] = {LIT_PIXEL, BACKGROUND_PIXEL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(words);
    const unsigned char expected[] = {255, 255, 255, 255, 0, 0, 0, 255};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), bytes));
}

}  // namespace
