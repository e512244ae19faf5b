// A surface's size in device pixels and the bound on its buffers, for any size and scale a compositor
// may send: the size is exact in 64 bits, never wrapped, and a buffer is made only up to 32767 pixels
// across and two of them within one wl_shm pool.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "platform/wayland/surface_drawing.h"

namespace {

struct ScaleCase {
    const char* what;
    int width, height, preferred_scale, scale;
    int64_t device_width, device_height;
    int buffer_scale;
};

const ScaleCase SCALES[] = {
    {"scale 1", 1280, 960, 0, 1, 1280, 960, 1},
    {"scale 2", 1280, 960, 0, 2, 2560, 1920, 2},
    {"a fractional scale of 1.5, over the output's", 1280, 720, 180, 2, 1920, 1080, 1},
    {"a fractional scale rounds to the nearest pixel", 1001, 3, 150, 1, 1251, 4, 1},
    {"a fractional scale that rounds to nothing", 1, 1, 59, 1, 0, 0, 1},
    {"scale 65536 past 32 bits", 70000, 70000, 0, 65536, 4587520000, 4587520000, 65536},
    {"a fractional scale past 32 bits, by 1871", 100000, 100000, 5153963, 1, 4294969167, 4294969167, 1},
    {"the largest integer scale and size", INT32_MAX, 1, 0, INT32_MAX, int64_t{INT32_MAX} * INT32_MAX, INT32_MAX, INT32_MAX},
    {"the largest fractional scale and size", INT32_MAX, 1, INT32_MAX, 1, (int64_t{INT32_MAX} * INT32_MAX + 60) / 120, 17895697, 1},
};

TEST(DeviceSize, IsExactInDevicePixelsAtEveryScale)
{
    for (const ScaleCase& c : SCALES) {
        SCOPED_TRACE(c.what);
        const DeviceSize size = scaled_size(c.width, c.height, c.preferred_scale, c.scale);
        EXPECT_EQ(size.width, c.device_width);
        EXPECT_EQ(size.height, c.device_height);
        EXPECT_EQ(size.buffer_scale, c.buffer_scale);
    }
}

constexpr const char* TOO_WIDE = "more than 32767 pixels across";
constexpr const char* TOO_NARROW = "less than one pixel across";
constexpr const char* BEYOND_POOL = "its two buffers would pass the 2147483647 bytes of a wl_shm pool";

struct BoundCase {
    int64_t width, height;
    PixelFormat format;
    const char* beyond;  // null: a buffer can have it
};

// Two XRGB8888 buffers of 16384 x 16384 pixels are 2^31 bytes, one more than a pool holds.
const BoundCase BOUNDS[] = {
    {1, 1, PixelFormat::xrgb8888, nullptr},
    {32767, 16, PixelFormat::xrgb8888, nullptr},
    {16, 32767, PixelFormat::rgb565, nullptr},
    {32768, 16, PixelFormat::xrgb8888, TOO_WIDE},
    {16, 32768, PixelFormat::xrgb8888, TOO_WIDE},
    {4587520000, 4587520000, PixelFormat::xrgb8888, TOO_WIDE},
    {0, 0, PixelFormat::xrgb8888, TOO_NARROW},
    {1920, 0, PixelFormat::rgb565, TOO_NARROW},
    {16384, 16383, PixelFormat::xrgb8888, nullptr},
    {16384, 16384, PixelFormat::xrgb8888, BEYOND_POOL},
    {20000, 20000, PixelFormat::xrgb8888, BEYOND_POOL},
    {20000, 20000, PixelFormat::rgb565, nullptr},
    {32767, 32767, PixelFormat::rgb565, BEYOND_POOL},
};

TEST(DeviceSize, BuffersAreMadeOnlyWithinTheirBounds)
{
    for (const BoundCase& c : BOUNDS) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.format == PixelFormat::rgb565 ? " RGB565" : " XRGB8888"));
        const char* beyond = beyond_buffers({c.width, c.height, 1}, c.format);
        EXPECT_EQ(beyond != nullptr ? std::string(beyond) : "", c.beyond != nullptr ? std::string(c.beyond) : "");
    }
}

}  // namespace
