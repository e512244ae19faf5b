// Drawing only what changed: where the frame lies on a screen of any size (the largest 4:3 rectangle,
// centred, nearest neighbour), and the screen rectangles that turn a shown frame into the next one.
// Pure and allocation-free, shared by every display that draws its own pixels (the window without a GPU,
// the screen saver's Xlib drawing).
//
// Nearest neighbour: screen column x of the picture shows the frame column its centre falls in,
// (x + 1/2) * 640 / width rounded down, so frame column c starts at (c * width + 319) / 640; rows likewise.
// Every screen pixel of the picture is a copy of exactly one frame pixel; below the frame's size some
// frame pixels show on none. A change is sent as flips: the runs of changed pixels of one frame row, one
// rectangle each, covering exactly the changed pixels' screen cells (the work's lower bound), each to be
// inverted from black to white or back. On X that is one XFillRectangles with an XOR GC, one request a
// frame, so no other client ever sees half of one; a fill of each colour would take two requests and more
// rectangles. The animation's changes are scattered points, so runs are about as many as changed pixels.
#pragma once
#include <stdint.h>
#include "animation/frame_buffer.h"

// X's XRectangle holds the same four values.
struct ScreenRect {
    int x, y, width, height;
};

// The picture's place on one screen, and the first screen column of every frame column (the last entry is
// the picture's right edge) and likewise for rows. Made once per screen size.
struct ScreenLayout {
    int screen_width, screen_height;
    ScreenRect picture;
    int column_edge[FRAME_WIDTH + 1];
    int row_edge[FRAME_HEIGHT + 1];
};

// Any size from 0 x 0 up, as long as width * 640 and height * 480 fit an int64_t.
void lay_out_screen(ScreenLayout& layout, int screen_width, int screen_height);

// The most runs in one frame row: every other pixel.
constexpr int MOST_RUNS_IN_A_ROW = FRAME_WIDTH / 2;

// Rectangles gathered for one pass of drawing; a frame with more runs than fit takes several passes.
struct FlipBatch {
    static constexpr int CAPACITY = 8 * MOST_RUNS_IN_A_ROW;
    int count;
    ScreenRect rects[CAPACITY];
};

// Empties the batch, then adds the rectangles of the pixels that differ between `shown` and `next`, row by
// row from `row`, until the batch may not hold another row; returns the row to go on from, FRAME_HEIGHT
// when the frame is done. Rectangles of frame pixels that cover no screen pixel are left out. The screen
// must show exactly `shown`. Per frame:
//
//     for (int row = 0; row < FRAME_HEIGHT;) {
//         row = collect_flips(layout, shown, next, row, batch);
//         invert batch.rects (or gather them for one request);
//     }
//     shown = next;
//
// A full redraw (the first frame, a new size, an expose, a lost surface) is the same after filling the
// whole screen black and clearing `shown`: then the flips are the lit runs.
int collect_flips(const ScreenLayout& layout, const FrameBuffer& shown, const FrameBuffer& next, int row, FlipBatch& batch);
