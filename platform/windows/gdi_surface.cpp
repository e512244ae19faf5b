// The program scales the frames itself: GDI's StretchDIBits rounds the cell edges differently from one
// system to another, and a screenshot could not then be checked against the frame. One BitBlt a frame:
// the desktop compositor on Windows, and Wine's flush of the window to the X server, may come between any
// two calls, so a frame copied in pieces could be shown half old, half new. The changes are scattered
// over the whole picture, so their bounding rectangle is about the picture; the bars beside it are left.
#include "platform/windows/gdi_surface.h"
#include <algorithm>
#include <cstring>

namespace {

FlipBatch batch;

void invert(Surface& surface, const ScreenRect& rect)
{
    const int first = rect.x / 8;
    const int last = (rect.x + rect.width - 1) / 8;
    const uint8_t first_mask = static_cast<uint8_t>(0xFF >> (rect.x % 8));
    const uint8_t last_mask = static_cast<uint8_t>(0xFF << (7 - (rect.x + rect.width - 1) % 8));
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        uint8_t* row = surface.bits + static_cast<ptrdiff_t>(y) * surface.stride;
        if (first == last) {
            row[first] ^= first_mask & last_mask;
            continue;
        }
        row[first] ^= first_mask;
        for (int i = first + 1; i < last; ++i)
            row[i] = static_cast<uint8_t>(~row[i]);
        row[last] ^= last_mask;
    }
}

// The smallest rectangle holding `bounds` and `rect`; `bounds` may be empty (right <= left).
void include(RECT& bounds, const ScreenRect& rect)
{
    if (bounds.right <= bounds.left) {
        bounds = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
        return;
    }
    bounds.left = std::min<LONG>(bounds.left, rect.x);
    bounds.top = std::min<LONG>(bounds.top, rect.y);
    bounds.right = std::max<LONG>(bounds.right, rect.x + rect.width);
    bounds.bottom = std::max<LONG>(bounds.bottom, rect.y + rect.height);
}

}  // namespace

bool make_surface(Surface& surface, HWND window, int width, int height)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 2;
    info.colours[1] = {0xFF, 0xFF, 0xFF, 0};
    surface.window = window;
    surface.memory = CreateCompatibleDC(nullptr);
    if (surface.memory == nullptr)
        return false;
    void* bits = nullptr;
    surface.bitmap = CreateDIBSection(surface.memory, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (surface.bitmap == nullptr) {
        DeleteDC(surface.memory);
        surface.memory = nullptr;
        return false;
    }
    surface.replaced = static_cast<HBITMAP>(SelectObject(surface.memory, surface.bitmap));
    surface.bits = static_cast<uint8_t*>(bits);
    surface.stride = (width + 31) / 32 * 4;
    surface.redraw = true;
    lay_out_screen(surface.layout, width, height);
    return true;
}

void free_surface(Surface& surface)
{
    if (surface.memory == nullptr)
        return;
    SelectObject(surface.memory, surface.replaced);
    DeleteObject(surface.bitmap);
    DeleteDC(surface.memory);
    surface.memory = nullptr;
}

void draw_surface(Surface& surface, const FrameBuffer& frame)
{
    if (surface.memory == nullptr || surface.layout.screen_width == 0 || surface.layout.screen_height == 0)
        return;
    RECT changed = {};
    if (surface.redraw) {
        std::memset(surface.bits, 0, static_cast<size_t>(surface.stride) * static_cast<size_t>(surface.layout.screen_height));
        clear(surface.shown);
        include(changed, {0, 0, surface.layout.screen_width, surface.layout.screen_height});
        surface.redraw = false;
    }
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_flips(surface.layout, surface.shown, frame, row, batch);
        for (int i = 0; i < batch.count; ++i) {
            invert(surface, batch.rects[i]);
            include(changed, batch.rects[i]);
        }
    }
    surface.shown = frame;
    if (changed.right <= changed.left)
        return;
    const HDC window_dc = GetDC(surface.window);
    BitBlt(window_dc, changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top, surface.memory,
           changed.left, changed.top, SRCCOPY);
    // Done before the bitmap is changed for the next frame.
    GdiFlush();
    ReleaseDC(surface.window, window_dc);
}

void paint_surface(const Surface& surface, HDC window_dc, const RECT& area)
{
    if (surface.memory != nullptr)
        BitBlt(window_dc, area.left, area.top, area.right - area.left, area.bottom - area.top, surface.memory, area.left, area.top, SRCCOPY);
}
