// XFillRectangles with a GC that XORs white with black: the X server inverts exactly the screen pixels
// that change, whatever its visual (24, 16 or 8 bits, or one), the program sends 8 bytes a rectangle, and
// a frame is one request, so no client (a screenshot) ever sees half of one. A whole redraw is one black
// fill of the window, then the frame's lit runs flipped.
#include "platform/x11/x11_drawing.h"
#include "platform/shared/screen_changes.h"
#include "platform/x11/x11_rects.h"

namespace {

Display* display = nullptr;
Window target = 0;
GC flip_gc = nullptr;
GC black_gc = nullptr;
bool redraw_whole = true;
ScreenLayout layout;
ScreenRect area;  // the part of the window that can be drawn in, from the last whole redraw
FlipBatch batch;
FrameBuffer shown;
FrameBuffer again;  // the shown frame, while it is drawn again
// Room for the most flips a frame can have (every other pixel), so that a frame is always one request;
// only the pages a frame uses become resident.
XRectangle rects[MOST_RUNS_IN_A_ROW * FRAME_HEIGHT];
int rect_count = 0;

void add_flips(const ScreenRect* from, int count)
{
    rect_count += clipped_x_rects(from, count, area, rects + rect_count);
}

// Black and white from the window's colormap first: a direct-colour visual's fresh colormap holds no
// colours until they are allocated, so the masks' white would show black there. Where nothing can be
// allocated (every cell of the colormap taken), a true- or direct-colour visual's masks, else the
// screen's own black and white.
unsigned long pixel_of(const XWindowAttributes& attributes, bool white)
{
    XColor colour = {};
    colour.red = colour.green = colour.blue = white ? 0xFFFF : 0;
    if (XAllocColor(display, attributes.colormap, &colour) != 0)
        return colour.pixel;
    const Visual* visual = attributes.visual;
    if (visual->c_class == TrueColor || visual->c_class == DirectColor)
        return white ? visual->red_mask | visual->green_mask | visual->blue_mask : 0;
    const int screen = XScreenNumberOfScreen(attributes.screen);
    return white ? WhitePixel(display, screen) : BlackPixel(display, screen);
}

GC context(int function, unsigned long foreground)
{
    XGCValues values = {};
    values.function = function;
    values.foreground = foreground;
    values.graphics_exposures = False;
    return XCreateGC(display, target, GCFunction | GCForeground | GCGraphicsExposures, &values);
}

// The window's size and the part of it on the screen, taken anew: a whole redraw follows every change
// of either (a new size, or an expose of what a move brought onto the screen).
void start_over()
{
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes(display, target, &attributes) == 0 ||
        !XTranslateCoordinates(display, target, attributes.root, 0, 0, &x, &y, &child))
        return;
    Window root = 0;
    int root_x = 0, root_y = 0;
    unsigned screen_width = 0, screen_height = 0, border = 0, depth = 0;
    XGetGeometry(display, attributes.root, &root, &root_x, &root_y, &screen_width, &screen_height, &border, &depth);
    lay_out_screen(layout, attributes.width, attributes.height);
    area = drawable_area(x, y, attributes.width, attributes.height, static_cast<int>(screen_width), static_cast<int>(screen_height));
    XFillRectangle(display, target, black_gc, area.x, area.y, static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
    clear(shown);
}

}  // namespace

bool start_x11_drawing(Display* connection, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(connection, window, &attributes) == 0)
        return false;
    display = connection;
    target = window;
    const unsigned long black = pixel_of(attributes, false);
    black_gc = context(GXcopy, black);
    flip_gc = context(GXxor, black ^ pixel_of(attributes, true));
    redraw_whole = true;
    return true;
}

void x11_draw(const FrameBuffer& frame)
{
    if (redraw_whole)
        start_over();
    redraw_whole = false;
    rect_count = 0;
    for (int row = 0; row < FRAME_HEIGHT;) {
        row = collect_flips(layout, shown, frame, row, batch);
        add_flips(batch.rects, batch.count);
    }
    if (rect_count > 0)
        XFillRectangles(display, target, flip_gc, rects, rect_count);
    shown = frame;
    XFlush(display);
}

void redraw_x11_window()
{
    if (display == nullptr)
        return;
    again = shown;
    redraw_whole = true;
    x11_draw(again);
}

void stop_x11_drawing()
{
    if (display == nullptr)
        return;
    XFreeGC(display, flip_gc);
    XFreeGC(display, black_gc);
    display = nullptr;
}
