// The program scales the frames itself: GDI's StretchDIBits rounds the cell edges differently from one
// system to another, and a screenshot could not then be checked against the frame. Copying the changed
// tiles takes a few dozen BitBlt calls a frame, where one call per changed cell would take thousands.
#include "platform/windows/gdi_surface.h"
#include <algorithm>
#include <cstring>

namespace {

// Tiles are squares of this many screen pixels; a screen of more than MOST_TILES of them across or down
// has wider ones at its right or bottom edge.
constexpr int TILE = 64;
constexpr int MOST_TILES = 256;

bool dirty[MOST_TILES][MOST_TILES];
FlipBatch batch;

struct TileGrid {
    int columns, rows;
};

TileGrid tile_grid(const Surface& surface)
{
    return {std::min((surface.layout.screen_width + TILE - 1) / TILE, MOST_TILES),
            std::min((surface.layout.screen_height + TILE - 1) / TILE, MOST_TILES)};
}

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

void mark(const TileGrid& grid, const ScreenRect& rect)
{
    const int left = std::min(rect.x / TILE, grid.columns - 1);
    const int right = std::min((rect.x + rect.width - 1) / TILE, grid.columns - 1);
    const int top = std::min(rect.y / TILE, grid.rows - 1);
    const int bottom = std::min((rect.y + rect.height - 1) / TILE, grid.rows - 1);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            dirty[row][column] = true;
}

// Each run of dirty tiles in a row of tiles is one copy; the tiles are cleaned for the next frame.
void copy_dirty_tiles(const Surface& surface, const TileGrid& grid, HDC window_dc)
{
    const int width = surface.layout.screen_width;
    const int height = surface.layout.screen_height;
    for (int row = 0; row < grid.rows; ++row) {
        const int top = row * TILE;
        const int bottom = row == grid.rows - 1 ? height : top + TILE;
        for (int column = 0; column < grid.columns;) {
            if (!dirty[row][column]) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < grid.columns && dirty[row][column])
                dirty[row][column++] = false;
            const int left = start * TILE;
            const int right = column == grid.columns ? width : column * TILE;
            BitBlt(window_dc, left, top, right - left, bottom - top, surface.memory, left, top, SRCCOPY);
        }
    }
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
    const TileGrid grid = tile_grid(surface);
    if (surface.redraw) {
        std::memset(surface.bits, 0, static_cast<size_t>(surface.stride) * static_cast<size_t>(surface.layout.screen_height));
        clear(surface.shown);
        mark(grid, {0, 0, surface.layout.screen_width, surface.layout.screen_height});
        surface.redraw = false;
    }
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_flips(surface.layout, surface.shown, frame, row, batch);
        for (int i = 0; i < batch.count; ++i) {
            invert(surface, batch.rects[i]);
            mark(grid, batch.rects[i]);
        }
    }
    surface.shown = frame;
    GdiFlush();
    const HDC window_dc = GetDC(surface.window);
    copy_dirty_tiles(surface, grid, window_dc);
    ReleaseDC(surface.window, window_dc);
}

void paint_surface(const Surface& surface, HDC window_dc, const RECT& area)
{
    if (surface.memory != nullptr)
        BitBlt(window_dc, area.left, area.top, area.right - area.left, area.bottom - area.top, surface.memory, area.left, area.top, SRCCOPY);
}
