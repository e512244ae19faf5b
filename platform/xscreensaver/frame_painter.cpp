// Only the screen cells whose frame pixel changed are flipped, so a frame costs the server about as much
// at 3840 x 2160 as at 640 x 480; painting it all is the same after a black screen. A frame's flips go
// out as one request, so no screenshot and no other client ever sees half of a frame.
#include "platform/xscreensaver/frame_painter.h"
#include "platform/screen_changes.h"

namespace {

// Every other pixel of every row: the most runs a frame can change.
constexpr int MOST_FLIPS = MOST_RUNS_IN_A_ROW * FRAME_HEIGHT;

// Static: the batch and the frame's X rectangles are some 1.3 MB, of which a frame touches what it uses.
struct Painter {
    ScreenLayout layout;
    FrameBuffer shown;
    FlipBatch batch;
    XRectangle flips[MOST_FLIPS];
};

Painter painter;

}  // namespace

void paint_frame(const Canvas& canvas, const FrameBuffer& frame, bool everything)
{
    if (everything) {
        lay_out_screen(painter.layout, canvas.width, canvas.height);
        XFillRectangle(canvas.connection, canvas.window, canvas.black, 0, 0, static_cast<unsigned>(canvas.width),
                       static_cast<unsigned>(canvas.height));
        clear(painter.shown);
    }
    int count = 0;
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_flips(painter.layout, painter.shown, frame, row, painter.batch);
        // X coordinates are 16-bit; X screens are smaller than that.
        for (int at = 0; at < painter.batch.count; ++at) {
            const ScreenRect& rect = painter.batch.rects[at];
            painter.flips[count++] = {static_cast<short>(rect.x), static_cast<short>(rect.y), static_cast<unsigned short>(rect.width),
                                      static_cast<unsigned short>(rect.height)};
        }
    }
    if (count > 0)
        XFillRectangles(canvas.connection, canvas.window, canvas.flip, painter.flips, count);
    painter.shown = frame;
}
