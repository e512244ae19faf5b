// The flips in the window's pixels, in both formats: exactly the rectangles' pixels turn white (every
// colour bit set), a second flip makes them black again, and the bytes past a row's width are untouched.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "platform/wayland/pixel_flips.h"

namespace {

constexpr int WIDTH = 8, HEIGHT = 4;
constexpr int PADDING_PIXELS = 2;  // past each row's width, in the stride

struct FormatCase {
    const char* what;
    PixelFormat format;
    int bytes;
    uint32_t white;
};

const FormatCase FORMATS[] = {
    {"RGB565", PixelFormat::rgb565, 2, 0xFFFF},
    {"XRGB8888", PixelFormat::xrgb8888, 4, 0x00FFFFFF},
};

uint32_t pixel(const std::vector<uint32_t>& memory, const FormatCase& c, int x, int y)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(memory.data());
    const size_t stride = static_cast<size_t>((WIDTH + PADDING_PIXELS) * c.bytes);
    uint32_t value = 0;
    if (c.bytes == 2) {
        uint16_t narrow;
        std::memcpy(&narrow, bytes + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 2, 2);
        value = narrow;
    } else {
        std::memcpy(&value, bytes + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
    }
    return value;
}

bool inside(const ScreenRect& rect, int x, int y)
{
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

TEST(WaylandPixelFlips, TurnExactlyTheRectanglesWhiteAndBackInEitherFormat)
{
    const ScreenRect rects[] = {{1, 1, 3, 2}, {6, 0, 2, 4}};
    for (const FormatCase& c : FORMATS) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pixel_bytes(c.format), c.bytes);
        const size_t stride = static_cast<size_t>((WIDTH + PADDING_PIXELS) * c.bytes);
        std::vector<uint32_t> memory(stride * HEIGHT / sizeof(uint32_t), 0);
        auto* bytes = reinterpret_cast<unsigned char*>(memory.data());
        flip_rects(c.format, bytes, stride, rects, 2);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH + PADDING_PIXELS; ++x)
                EXPECT_EQ(pixel(memory, c, x, y), inside(rects[0], x, y) || inside(rects[1], x, y) ? c.white : 0u) << x << ", " << y;
        flip_rects(c.format, bytes, stride, rects, 1);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH + PADDING_PIXELS; ++x)
                EXPECT_EQ(pixel(memory, c, x, y), inside(rects[1], x, y) ? c.white : 0u) << x << ", " << y;
    }
}

}  // namespace
