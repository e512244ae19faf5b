// The flips in the window's pixels, in both formats: exactly the rectangles' pixels turn white (every
// colour bit set), a second flip makes them black again, and the bytes past a row's width are untouched.
// The stores of the changed cells leave the buffer showing the next frame exactly, on screens whose cells
// take each width of store, and touch nothing past a row's width or the last row.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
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

struct ScreenCase {
    int width, height;
    bool stored;  // false: cells too narrow or too wide for the stores
};

// Cell widths 1-2, 2-3 (the saver's 1920 x 1080), 3, 4-5, 6-7, 1 with the picture touching the right
// edge, 1-2 likewise in a tall screen, and 0-1.
const ScreenCase SCREENS[] = {
    {1000, 700, true}, {1920, 1080, true}, {2560, 1440, true}, {3840, 2160, true}, {4800, 3000, true},
    {640, 480, true},  {700, 2000, true},  {639, 479, false},  {12000, 9000, false},
};

constexpr unsigned char PAST_THE_PICTURE = 0xA5;  // every byte past a row's width and after the last row

// A frame of random pixels, about one in `sparseness` lit.
void random_frame(FrameBuffer& frame, std::mt19937& random, unsigned sparseness)
{
    clear(frame);
    for (unsigned row = 0; row < FRAME_HEIGHT; ++row)
        for (unsigned column = 0; column < FRAME_WIDTH; ++column)
            if (random() % sparseness == 0)
                set_pixel(frame, column, row);
}

bool lit(const FrameBuffer& frame, int column, int row)
{
    return (frame.bytes[row * FRAME_STRIDE + column / 8] & PIXEL_BIT[column % 8]) != 0;
}

// The first screen pixel of each frame pixel's cell, inverted: which frame column or row a screen one
// shows, -1 outside the picture.
std::vector<int> shown_index(const int* edges, int parts, int screen)
{
    std::vector<int> index(static_cast<size_t>(screen), -1);
    for (int part = 0; part < parts; ++part)
        for (int at = edges[part]; at < edges[part + 1]; ++at)
            index[static_cast<size_t>(at)] = part;
    return index;
}

// Every pixel is the frame's colour of its cell (black outside the picture), and the bytes past the
// picture's rows are as they were; the first difference, if any.
::testing::AssertionResult shows(const std::vector<unsigned char>& memory, const FormatCase& c, const ScreenLayout& layout,
                                 size_t stride, const FrameBuffer& frame)
{
    const std::vector<int> columns = shown_index(layout.column_edge, FRAME_WIDTH, layout.screen_width);
    const std::vector<int> rows = shown_index(layout.row_edge, FRAME_HEIGHT, layout.screen_height);
    for (int y = 0; y < layout.screen_height; ++y) {
        const unsigned char* row = memory.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < layout.screen_width; ++x) {
            const int column = columns[static_cast<size_t>(x)], frame_row = rows[static_cast<size_t>(y)];
            const bool white = column >= 0 && frame_row >= 0 && lit(frame, column, frame_row);
            uint32_t value = 0;
            std::memcpy(&value, row + static_cast<size_t>(x) * static_cast<size_t>(c.bytes), static_cast<size_t>(c.bytes));
            if (value != (white ? c.white : 0u))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << value;
        }
        for (size_t byte = static_cast<size_t>(layout.screen_width) * static_cast<size_t>(c.bytes); byte < stride; ++byte)
            if (row[byte] != PAST_THE_PICTURE)
                return ::testing::AssertionFailure() << "byte " << byte << " past row " << y << " was written";
    }
    for (size_t byte = static_cast<size_t>(layout.screen_height) * stride; byte < memory.size(); ++byte)
        if (memory[byte] != PAST_THE_PICTURE)
            return ::testing::AssertionFailure() << "byte " << byte << " after the last row was written";
    return ::testing::AssertionSuccess();
}

TEST(WaylandPixelFlips, StoringTheChangedCellsShowsTheNextFrameExactly)
{
    std::mt19937 random(2026);
    auto blank = std::make_unique<FrameBuffer>();
    clear(*blank);
    // Dense, so that changed cells sit beside unchanged ones of either colour; then sparse, as the
    // animation's points are.
    std::vector<FrameBuffer> frames(3);
    random_frame(frames[0], random, 2);
    random_frame(frames[1], random, 2);
    random_frame(frames[2], random, 9);
    for (const ScreenCase& screen : SCREENS)
        for (const FormatCase& c : FORMATS) {
            SCOPED_TRACE(::testing::Message() << screen.width << " x " << screen.height << ", " << c.what);
            auto layout = std::make_unique<ScreenLayout>();
            lay_out_screen(*layout, screen.width, screen.height);
            const size_t stride = static_cast<size_t>((screen.width + PADDING_PIXELS) * c.bytes);
            std::vector<unsigned char> memory(stride * static_cast<size_t>(screen.height + 1), PAST_THE_PICTURE);
            for (int y = 0; y < screen.height; ++y)
                std::memset(memory.data() + static_cast<size_t>(y) * stride, 0, static_cast<size_t>(screen.width * c.bytes));
            const FrameBuffer* shown = blank.get();
            for (const FrameBuffer& next : frames) {
                ASSERT_EQ(store_changed_cells(c.format, memory.data(), stride, *layout, *shown, next), screen.stored);
                ASSERT_TRUE(shows(memory, c, *layout, stride, screen.stored ? next : *blank));
                if (screen.stored)
                    shown = &next;
            }
        }
}

}  // namespace
