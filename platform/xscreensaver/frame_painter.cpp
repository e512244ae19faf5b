// For now every frame is painted whole: the screen black, then each run of lit pixels of a frame row as
// one white rectangle.
#include "platform/xscreensaver/frame_painter.h"

namespace {

constexpr int MOST_RECTANGLES = FRAME_WIDTH * FRAME_HEIGHT / 2;

XRectangle lit_runs[MOST_RECTANGLES];

bool lit(const FrameBuffer& frame, int column, int row)
{
    return (frame.bytes[row * FRAME_STRIDE + column / 8] & PIXEL_BIT[column % 8]) != 0;
}

}  // namespace

void paint_frame(const Canvas& canvas, const FrameBuffer& frame, bool)
{
    int width = canvas.width, height = canvas.height;
    if (static_cast<long>(width) * FRAME_HEIGHT > static_cast<long>(height) * FRAME_WIDTH)
        width = static_cast<int>(static_cast<long>(height) * FRAME_WIDTH / FRAME_HEIGHT);
    else
        height = static_cast<int>(static_cast<long>(width) * FRAME_HEIGHT / FRAME_WIDTH);
    const int left = (canvas.width - width) / 2, top = (canvas.height - height) / 2;
    auto x_of = [&](int column) { return left + static_cast<int>(static_cast<long>(column) * width / FRAME_WIDTH); };
    auto y_of = [&](int row) { return top + static_cast<int>(static_cast<long>(row) * height / FRAME_HEIGHT); };
    int count = 0;
    for (int row = 0; row < FRAME_HEIGHT; ++row) {
        const int y = y_of(row), row_height = y_of(row + 1) - y;
        for (int column = 0; column < FRAME_WIDTH;) {
            if (!lit(frame, column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < FRAME_WIDTH && lit(frame, column, row))
                ++column;
            const int x = x_of(first);
            if (row_height > 0 && x_of(column) > x)
                lit_runs[count++] = {static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(x_of(column) - x),
                                     static_cast<unsigned short>(row_height)};
        }
    }
    XFillRectangle(canvas.connection, canvas.window, canvas.unlit, 0, 0, static_cast<unsigned>(canvas.width), static_cast<unsigned>(canvas.height));
    XFillRectangles(canvas.connection, canvas.window, canvas.lit, lit_runs, count);
}
