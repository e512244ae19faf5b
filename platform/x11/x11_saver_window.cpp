// Xlib directly: the saver flips only the screen cells that changed (platform/x11/x11_drawing.h), one
// XFillRectangles a frame with an XOR GC, which costs little at any size, works on every visual, and
// follows the window's size by its ConfigureNotify events.
#include "platform/x11/x11_saver_window.h"
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_window_identity.h"

namespace {

constexpr int OWN_WIDTH = 800;
constexpr int OWN_HEIGHT = 600;

const char* program = "";
Canvas canvas = {};
bool own_window = false;
bool ended = false;
Atom protocols = None;
Atom delete_window = None;
// An unmapped window of the saver's own that the receipts are sent to: an event sent to a window with
// no mask goes to its creator alone, where one sent to the window drawn in would reach its owner too.
Window receipts = None;
uint32_t received = 0;

[[noreturn]] void fail(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", program, line.c_str());
    std::exit(1);
}

std::string hex(Window window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

Window make_own_window()
{
    Display* connection = canvas.connection;
    const int screen = DefaultScreen(connection);
    const Window window = XCreateSimpleWindow(connection, RootWindow(connection, screen), 0, 0, OWN_WIDTH, OWN_HEIGHT, 0,
                                              BlackPixel(connection, screen), BlackPixel(connection, screen));
    XStoreName(connection, window, program);
    XClassHint class_hint = {const_cast<char*>(program), const_cast<char*>(program)};
    XSetClassHint(connection, window, &class_hint);
    set_window_identity(connection, window);
    protocols = XInternAtom(connection, "WM_PROTOCOLS", False);
    delete_window = XInternAtom(connection, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(connection, window, &delete_window, 1);
    return window;
}

}  // namespace

Canvas& open_saver_window(const X11SaverTarget& target)
{
    program = target.program;
    watch_x11_errors(program, nullptr);
    canvas.connection = XOpenDisplay(target.display_name);
    if (canvas.connection == nullptr) {
        const char* name = target.display_name == nullptr ? std::getenv("DISPLAY") : target.display_name;
        fail(std::string("cannot open the display ") + (name != nullptr ? name : "(DISPLAY is not set)"));
    }
    own_window = target.own_window;
    canvas.window = own_window ? make_own_window() : target.window_id != 0 ? target.window_id : DefaultRootWindow(canvas.connection);
    // From here a window that goes is the end of the run, not an error; at start it is an error.
    expect_window_may_go(canvas.window);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(canvas.connection, canvas.window, &attributes) == 0 || watched_window_gone())
        fail("no window " + hex(canvas.window) + " on the display");
    canvas.width = attributes.width;
    canvas.height = attributes.height;
    long events = StructureNotifyMask | ExposureMask;
    if (own_window)
        events |= KeyPressMask;
    XSelectInput(canvas.connection, canvas.window, events);
    receipts = XCreateWindow(canvas.connection, DefaultRootWindow(canvas.connection), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, 0, nullptr);
    received = 0;
    // A window that went before it was watched is told by the errors this round trip brings back.
    XSync(canvas.connection, False);
    if (watched_window_gone())
        fail("no window " + hex(canvas.window) + " on the display");
    return canvas;
}

void show_saver_window()
{
    if (own_window)
        XMapWindow(canvas.connection, canvas.window);
}

bool take_window_events()
{
    bool redraw = false;
    while (XPending(canvas.connection) > 0) {
        XEvent event;
        XNextEvent(canvas.connection, &event);
        switch (event.type) {
        case ConfigureNotify:
            if (event.xconfigure.window == canvas.window &&
                (event.xconfigure.width != canvas.width || event.xconfigure.height != canvas.height)) {
                canvas.width = event.xconfigure.width;
                canvas.height = event.xconfigure.height;
                redraw = true;
            }
            break;
        case Expose:
            redraw = true;
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == canvas.window)
                ended = true;
            break;
        case KeyPress:
            ended = true;
            break;
        case ClientMessage:
            if (event.xclient.window == receipts)
                received = static_cast<uint32_t>(event.xclient.data.l[0]);
            else if (own_window && event.xclient.message_type == protocols && static_cast<Atom>(event.xclient.data.l[0]) == delete_window)
                ended = true;
            break;
        default:
            break;
        }
    }
    return redraw;
}

bool window_ended()
{
    return ended || watched_window_gone();
}

void ask_for_receipt(uint32_t frames)
{
    XEvent receipt = {};
    receipt.xclient.type = ClientMessage;
    receipt.xclient.window = receipts;
    receipt.xclient.format = 32;
    receipt.xclient.data.l[0] = static_cast<long>(frames);
    XSendEvent(canvas.connection, receipts, False, NoEventMask, &receipt);
    XFlush(canvas.connection);
}

uint32_t frames_received()
{
    return received;
}

void close_saver_window()
{
    if (own_window && !window_ended())
        XDestroyWindow(canvas.connection, canvas.window);
    XCloseDisplay(canvas.connection);
    canvas.connection = nullptr;
}
