// Properties by ICCCM and EWMH. Without a window manager the window is placed by its own geometry; it
// is not override-redirect, so one that starts later still manages it, and it takes the focus itself.
#include "platform/x11/x11_window_setup.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cstring>
#include "platform/x11/x11_window_identity.h"

namespace {

constexpr long EVENTS = KeyPressMask | ExposureMask | StructureNotifyMask;
constexpr long BYPASS_COMPOSITOR = 1;

Cursor blank_cursor(Display* connection, Window root)
{
    constexpr char NO_BITS[1] = {0};
    const Pixmap blank = XCreateBitmapFromData(connection, root, NO_BITS, 1, 1);
    XColor black = {};
    const Cursor cursor = XCreatePixmapCursor(connection, blank, blank, &black, &black, 0, 0);
    XFreePixmap(connection, blank);
    return cursor;
}

void set_names(Display* connection, Window window, const char* name)
{
    XStoreName(connection, window, name);
    const Atom utf8 = XInternAtom(connection, "UTF8_STRING", False);
    XChangeProperty(connection, window, XInternAtom(connection, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name), static_cast<int>(std::strlen(name)));
    XClassHint class_hint = {const_cast<char*>(name), const_cast<char*>(name)};
    XSetClassHint(connection, window, &class_hint);
}

// Where the window goes, as the user's own choice, so that a window manager places it on the monitor
// too; and that it takes the keyboard.
void set_hints(Display* connection, Window window, const MonitorRect& monitor)
{
    XSizeHints size = {};
    size.flags = USPosition | USSize;
    size.x = monitor.x;
    size.y = monitor.y;
    size.width = monitor.width;
    size.height = monitor.height;
    XSetWMNormalHints(connection, window, &size);
    XWMHints hints = {};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(connection, window, &hints);
}

}  // namespace

Window make_full_screen_window(Display* connection, Window root, const char* name, const MonitorRect& monitor,
                               const WindowManagerAtoms& atoms)
{
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = BlackPixel(connection, DefaultScreen(connection));
    attributes.border_pixel = attributes.background_pixel;
    attributes.override_redirect = False;
    attributes.cursor = blank_cursor(connection, root);
    attributes.event_mask = EVENTS;
    const Window window = XCreateWindow(connection, root, monitor.x, monitor.y, static_cast<unsigned>(monitor.width),
                                        static_cast<unsigned>(monitor.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWCursor | CWEventMask, &attributes);
    // The window holds the cursor from here.
    XFreeCursor(connection, attributes.cursor);
    set_names(connection, window, name);
    set_hints(connection, window, monitor);
    set_window_identity(connection, window);
    Atom protocols[] = {atoms.delete_window, atoms.ping};
    XSetWMProtocols(connection, window, protocols, 2);
    XChangeProperty(connection, window, XInternAtom(connection, "_NET_WM_BYPASS_COMPOSITOR", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&BYPASS_COMPOSITOR), 1);
    // Asked even where no window manager runs yet: one that starts later reads it as it takes the window.
    ask_full_screen(connection, window, atoms);
    return window;
}
