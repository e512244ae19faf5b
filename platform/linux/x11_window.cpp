// The run of the X window: each frame drawn by what changed (platform/x11/x11_drawing.h), then the rest
// of its period waited out on the connection, the news taken as it comes. News that ends the run or
// needs the whole picture ends the wait; other news (the pointer, a move) does not, so a storm of it
// cannot hurry the frames. A change of the monitors moves the window onto the one it now belongs on.
#include "platform/linux/x11_window.h"
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "platform/linux/keyboard.h"
#include "platform/linux/quiet_stderr.h"
#include "platform/linux/x11_window_manager.h"
#include "platform/linux/x11_window_setup.h"
#include "platform/monotonic_clock.h"
#include "platform/refresh_pacer.h"
#include "platform/x11/monitors.h"
#include "platform/x11/randr_version.h"
#include "platform/x11/refresh_period.h"
#include "platform/x11/x11_drawing.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_wait.h"

namespace {

// The shortest frame period: at most 60 frames a second, also on faster monitors.
constexpr int64_t SHORTEST_PERIOD = NANOSECONDS_PER_SECOND / 60;
constexpr int RANDR_NOTIFY_MINOR_VERSION = 2;  // CRTC and output notifies

Display* connection = nullptr;
Window root = None;
Window window = None;
WindowManagerAtoms atoms;
bool managed = false;  // an EWMH window manager runs
int monitor = 0;       // the index of the window's monitor in find_monitors' list
int randr_events = -1; // RandR's first event code, or -1 without RandR
bool ended = false;
int width = 0, height = 0;

// Async-signal-safe, as x11_errors requires: the terminal's modes and standard error as they were.
void before_exit()
{
    restore_keyboard_from_signal();
    restore_stderr_now();
}

void start_monitors_watch()
{
    const int minor = randr_minor_version(connection, &randr_events);
    if (minor < 0) {
        randr_events = -1;
        return;
    }
    int mask = RRScreenChangeNotifyMask;
    if (minor >= RANDR_NOTIFY_MINOR_VERSION)
        mask |= RRCrtcChangeNotifyMask | RROutputChangeNotifyMask;
    XRRSelectInput(connection, root, mask);
}

// One refresh of the monitor, never shorter than the shortest period; that where RandR does not tell.
void pace_for(const MonitorRect& rect)
{
    const int64_t refresh = refresh_period_at(connection, root, rect.x + rect.width / 2, rect.y + rect.height / 2);
    start_pacer(std::max(refresh, SHORTEST_PERIOD));
}

void pointer_position(int& x, int& y)
{
    Window pointer_root = None, child = None;
    int window_x = 0, window_y = 0;
    unsigned buttons = 0;
    x = y = 0;
    XQueryPointer(connection, root, &pointer_root, &child, &x, &y, &window_x, &window_y, &buttons);
}

// Without a window manager the focus is the program's to take, once the window can have it; the
// server held still so that the window cannot be unmapped in between.
void take_focus()
{
    XGrabServer(connection);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(connection, window, &attributes) != 0 && attributes.map_state == IsViewable)
        XSetInputFocus(connection, window, RevertToParent, CurrentTime);
    XUngrabServer(connection);
}

// The monitors changed: the window goes over the one it is on now (or the pointer's, or the first).
void follow_monitors()
{
    const Monitors monitors = find_monitors(connection, root);
    int centre_x = 0, centre_y = 0, pointer_x = 0, pointer_y = 0;
    Window child = None;
    XTranslateCoordinates(connection, window, root, width / 2, height / 2, &centre_x, &centre_y, &child);
    pointer_position(pointer_x, pointer_y);
    monitor = monitor_for_window(monitors, centre_x, centre_y, pointer_x, pointer_y);
    const MonitorRect& rect = monitors.rects[monitor];
    if (managed)
        ask_full_screen_on(connection, root, window, atoms, monitor);
    else
        XMoveResizeWindow(connection, window, rect.x, rect.y, static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
    pace_for(rect);
    redraw_x11_window();
}

bool ends_the_run(XKeyEvent& key)
{
    const KeySym symbol = XLookupKeysym(&key, 0);
    return !IsModifierKey(symbol) && symbol != XK_Scroll_Lock;
}

// Takes every event that has come in. True when one of them ends the run or needs the whole picture.
bool take_events()
{
    bool urgent = false;
    bool monitors_changed = false;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        switch (event.type) {
        case KeyPress:
            ended = ended || ends_the_run(event.xkey);
            break;
        case ClientMessage:
            if (event.xclient.message_type == atoms.protocols && static_cast<Atom>(event.xclient.data.l[0]) == atoms.delete_window)
                ended = true;
            else if (event.xclient.message_type == atoms.protocols && static_cast<Atom>(event.xclient.data.l[0]) == atoms.ping)
                answer_ping(connection, root, event.xclient);
            break;
        case Expose:
            urgent = true;
            break;
        case MapNotify:
            if (event.xmap.window == window && !managed)
                take_focus();
            urgent = urgent || event.xmap.window == window;
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == window && (event.xconfigure.width != width || event.xconfigure.height != height)) {
                width = event.xconfigure.width;
                height = event.xconfigure.height;
                urgent = true;
            }
            break;
        default:
            if (randr_events >= 0 && (event.type == randr_events + RRScreenChangeNotify || event.type == randr_events + RRNotify)) {
                XRRUpdateConfiguration(&event);
                monitors_changed = true;
            }
            break;
        }
    }
    if (monitors_changed)
        follow_monitors();
    if (urgent || monitors_changed)
        redraw_x11_window();
    return ended || urgent || monitors_changed;
}

}  // namespace

bool open_x11_window(char* failure, size_t size)
{
    watch_x11_errors("attractor", before_exit);
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        const char* name = std::getenv("DISPLAY");
        if (name != nullptr)
            std::snprintf(failure, size, "cannot connect to the display %s", name);
        return false;
    }
    root = DefaultRootWindow(connection);
    atoms = intern_window_manager_atoms(connection);
    start_monitors_watch();
    const Monitors monitors = find_monitors(connection, root);
    int pointer_x = 0, pointer_y = 0;
    pointer_position(pointer_x, pointer_y);
    monitor = std::max(monitor_holding(monitors, pointer_x, pointer_y), 0);
    const MonitorRect& rect = monitors.rects[monitor];
    managed = window_manager_runs(connection, root);
    window = make_full_screen_window(connection, root, rect, atoms, managed);
    width = rect.width;
    height = rect.height;
    start_x11_drawing(connection, window);
    pace_for(rect);
    ended = false;
    return true;
}

void show_x11_window()
{
    XMapRaised(connection, window);
    if (managed)
        ask_full_screen_on(connection, root, window, atoms, monitor);
    XFlush(connection);
}

void x11_present(const FrameBuffer& frame)
{
    take_events();
    if (ended)
        return;
    // Sent without waiting for the server to draw it: a round trip a frame costs the program a fifth
    // more CPU, and a server slower than the pace still holds the program back once its socket is full.
    x11_draw(frame);
    const int64_t deadline = pace_deadline();
    while (!ended && wait_for_x11_events(connection, deadline))
        if (take_events())
            return;
}

bool x11_window_ended()
{
    if (connection != nullptr)
        take_events();
    return ended;
}

void close_x11_window()
{
    if (connection == nullptr)
        return;
    stop_x11_drawing();
    XDestroyWindow(connection, window);
    XCloseDisplay(connection);
    connection = nullptr;
    window = None;
}
