// Only the screen cells whose frame pixel changed are filled, white or black, so a frame costs the
// server about as much at 3840 x 2160 as at 640 x 480; painting it all is the same after a black screen.
#include "platform/xscreensaver/frame_painter.h"
#include "platform/screen_changes.h"

namespace {

// Static: the batch and its X copy are some 100 KB.
struct Painter {
    ScreenLayout layout;
    FrameBuffer shown;
    RectBatch batch;
    XRectangle rectangles[RectBatch::CAPACITY];
};

Painter painter;

// X coordinates are 16-bit; X screens are smaller than that.
void fill(const Canvas& canvas, GC gc, const ScreenRect* rects, int count)
{
    for (int at = 0; at < count; ++at)
        painter.rectangles[at] = {static_cast<short>(rects[at].x), static_cast<short>(rects[at].y),
                                  static_cast<unsigned short>(rects[at].width), static_cast<unsigned short>(rects[at].height)};
    if (count > 0)
        XFillRectangles(canvas.connection, canvas.window, gc, painter.rectangles, count);
}

}  // namespace

void paint_frame(const Canvas& canvas, const FrameBuffer& frame, bool everything)
{
    if (everything) {
        lay_out_screen(painter.layout, canvas.width, canvas.height);
        XFillRectangle(canvas.connection, canvas.window, canvas.unlit, 0, 0, static_cast<unsigned>(canvas.width),
                       static_cast<unsigned>(canvas.height));
        clear(painter.shown);
    }
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_changes(painter.layout, painter.shown, frame, row, painter.batch);
        fill(canvas, canvas.lit, painter.batch.lit, painter.batch.lit_count);
        fill(canvas, canvas.unlit, painter.batch.unlit, painter.batch.unlit_count);
    }
    painter.shown = frame;
}
