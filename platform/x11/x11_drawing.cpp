// XFillRectangles with a GC that XORs white with black: the X server inverts exactly the screen pixels
// that change, whatever its visual (24, 16 or 8 bits, or one), the program sends 8 bytes a rectangle, and
// a frame is one request, so no client (a screenshot) ever sees half of one. A whole redraw is one black
// fill of the window, then the frame's lit runs flipped.
#include "platform/x11/x11_drawing.h"
#include "platform/screen_changes.h"

namespace {

Display* display = nullptr;
Window target = 0;
GC flip_gc = nullptr;
GC black_gc = nullptr;
bool redraw_whole = true;
ScreenLayout layout;
FlipBatch batch;
FrameBuffer shown;
// Room for the most flips a frame can have (every other pixel), so that a frame is always one request;
// only the pages a frame uses become resident.
XRectangle rects[MOST_RUNS_IN_A_ROW * FRAME_HEIGHT];
int rect_count = 0;

// X's rectangles are 16-bit; no X screen is 32,768 pixels wide.
void add_flips(const ScreenRect* from, int count)
{
    for (int i = 0; i < count; ++i)
        rects[rect_count + i] = {static_cast<short>(from[i].x), static_cast<short>(from[i].y),
                                 static_cast<unsigned short>(from[i].width), static_cast<unsigned short>(from[i].height)};
    rect_count += count;
}

// A true- or direct-colour visual takes its white from the masks (SDL gives a direct-colour window a
// colormap of its own with every cell taken, where nothing can be allocated); the others from the colormap.
unsigned long pixel_of(const XWindowAttributes& attributes, bool white)
{
    const Visual* visual = attributes.visual;
    if (visual->c_class == TrueColor || visual->c_class == DirectColor)
        return white ? visual->red_mask | visual->green_mask | visual->blue_mask : 0;
    XColor colour = {};
    colour.red = colour.green = colour.blue = white ? 0xFFFF : 0;
    if (XAllocColor(display, attributes.colormap, &colour) != 0)
        return colour.pixel;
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

void start_over()
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, target, &root, &x, &y, &width, &height, &border, &depth);
    lay_out_screen(layout, static_cast<int>(width), static_cast<int>(height));
    XFillRectangle(display, target, black_gc, 0, 0, width, height);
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
    redraw_whole = true;
}

void stop_x11_drawing()
{
    if (display == nullptr)
        return;
    XFreeGC(display, flip_gc);
    XFreeGC(display, black_gc);
    display = nullptr;
}
