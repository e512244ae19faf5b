// Each axis on its own: the viewport scales width and height apart, and a rounded buffer size may give
// them different grids.
#include "platform/wayland/logical_grid.h"
#include <numeric>

namespace {

struct Span {
    int start, end;
};

Span on_grid(int start, int end, int buffer, int logical)
{
    const int step = buffer / std::gcd(buffer, logical);
    return {start / step * step, (end + step - 1) / step * step};
}

}  // namespace

ScreenRect on_logical_grid(const ScreenRect& rect, int buffer_width, int buffer_height, int logical_width, int logical_height)
{
    const Span across = on_grid(rect.x, rect.x + rect.width, buffer_width, logical_width);
    const Span down = on_grid(rect.y, rect.y + rect.height, buffer_height, logical_height);
    return {across.start, down.start, across.end - across.start, down.end - down.start};
}
