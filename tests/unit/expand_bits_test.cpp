// The bit expansion of the web page: every pixel of the frame lands white or black at its own
// place, for every byte value at every byte position, the row padding is left alone, and the words
// are the canvas's RGBA bytes in memory.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>
#include "platform/web/expand_bits.h"
#include "tests/support/frame_pixels.h"

namespace {

constexpr int PADDED_PITCH = FRAME_WIDTH + 24;
constexpr uint32_t PADDING = 0x12345678u;

void expect_expanded(const FrameBuffer& frame, int pitch)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(pitch) * FRAME_HEIGHT, PADDING);
    expand_bits(frame, pixels.data(), pitch);
    int wrong = 0;
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        for (int column = 0; column < pitch; ++column) {
            const uint32_t expected = column >= FRAME_WIDTH ? PADDING : pixel_lit(frame, column, row) ? LIT_PIXEL : UNLIT_PIXEL;
            const uint32_t got = pixels[static_cast<size_t>(row) * static_cast<size_t>(pitch) + static_cast<size_t>(column)];
            if (got != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << column << ", " << row << ") is " << std::hex << got << ", not " << expected;
        }
    }
    EXPECT_EQ(wrong, 0) << "pitch " << pitch;
}

TEST(ExpandBits, EveryByteValueAtEveryPositionOfARow)
{
    // Byte i holds (i * 7 + i / 80) mod 256: each row shifts the values by one, so every value meets
    // every one of a row's 80 positions somewhere in the frame.
    auto frame = std::make_unique<FrameBuffer>();
    for (int i = 0; i < FRAME_BYTES; ++i)
        frame->bytes[i] = static_cast<uint8_t>(i * 7 + i / FRAME_STRIDE);
    for (int pitch : {FRAME_WIDTH, PADDED_PITCH})
        expect_expanded(*frame, pitch);
}

TEST(ExpandBits, SinglePixelsAtTheCornersAndTheCentre)
{
    struct Pixel {
        unsigned column, row;
    };
    for (const Pixel pixel : {Pixel{0, 0}, Pixel{639, 0}, Pixel{0, 479}, Pixel{639, 479}, Pixel{320, 240}, Pixel{7, 8}, Pixel{8, 7}}) {
        auto frame = std::make_unique<FrameBuffer>();
        clear(*frame);
        set_pixel(*frame, pixel.column, pixel.row);
        std::vector<uint32_t> pixels(static_cast<size_t>(PADDED_PITCH) * FRAME_HEIGHT, PADDING);
        expand_bits(*frame, pixels.data(), PADDED_PITCH);
        const auto at = static_cast<size_t>(pixel.row) * PADDED_PITCH + pixel.column;
        EXPECT_EQ(pixels[at], LIT_PIXEL) << pixel.column << ", " << pixel.row;
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), LIT_PIXEL), 1) << pixel.column << ", " << pixel.row;
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), UNLIT_PIXEL), FRAME_WIDTH * FRAME_HEIGHT - 1);
    }
}

TEST(ExpandBits, WordsAreOpaqueRgbaBytesInMemory)
{
    const uint32_t words[] = {LIT_PIXEL, UNLIT_PIXEL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(words);
    const unsigned char expected[] = {255, 255, 255, 255, 0, 0, 0, 255};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), bytes));
}

}  // namespace
