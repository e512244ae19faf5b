// One loop for both formats, made for each pixel type by a template.
#include "platform/wayland/pixel_flips.h"
#include <cstdint>

namespace {

constexpr uint16_t RGB565_WHITE = 0xFFFF;
constexpr uint32_t XRGB8888_WHITE = 0x00FFFFFF;

template <typename Pixel, Pixel WHITE>
void flip(unsigned char* pixels, size_t stride, const ScreenRect* rects, int count)
{
    for (const ScreenRect* rect = rects; rect != rects + count; ++rect)
        for (int y = rect->y; y < rect->y + rect->height; ++y) {
            Pixel* row = reinterpret_cast<Pixel*>(pixels + static_cast<size_t>(y) * stride);
            for (int x = rect->x; x < rect->x + rect->width; ++x)
                row[x] ^= WHITE;
        }
}

}  // namespace

int pixel_bytes(PixelFormat format)
{
    return format == PixelFormat::rgb565 ? sizeof(uint16_t) : sizeof(uint32_t);
}

void flip_rects(PixelFormat format, unsigned char* pixels, size_t stride, const ScreenRect* rects, int count)
{
    if (format == PixelFormat::rgb565)
        flip<uint16_t, RGB565_WHITE>(pixels, stride, rects, count);
    else
        flip<uint32_t, XRGB8888_WHITE>(pixels, stride, rects, count);
}
