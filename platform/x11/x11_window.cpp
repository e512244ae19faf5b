// The program's X window: each frame drawn by what changed (platform/x11/x11_drawing.h), the server's
// news taken while the frame's period is waited out. News that needs the picture again redraws it at
// once; a change of the monitors moves the window onto the one it now belongs on, at that one's refresh.
// A window manager that is still starting may drop the request to map the window: the window asks
// again until it is mapped or managed.
#include "platform/x11/x11_window.h"
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "platform/shared/monotonic_clock.h"
#include "platform/shared/pacer.h"
#include "platform/x11/monitors.h"
#include "platform/x11/randr_version.h"
#include "platform/x11/refresh_period.h"
#include "platform/x11/x11_drawing.h"
#include "platform/x11/x11_errors.h"
#include "platform/x11/x11_wait.h"
#include "platform/x11/x11_window_manager.h"
#include "platform/x11/x11_window_setup.h"

namespace {

constexpr int RANDR_NOTIFY_MINOR_VERSION = 2;  // CRTC and output notifies
constexpr int64_t ASK_AGAIN_NANOSECONDS = NANOSECONDS_PER_SECOND / 2;  // a request to be shown unanswered this long is sent again

Display* connection = nullptr;
Window root = None;
Window window = None;
WindowManagerAtoms atoms;
bool managed = false;  // an EWMH window manager runs
int monitor = 0;       // the index of the window's monitor in find_monitors' list
int randr_events = -1; // RandR's first event code, or -1 without RandR
bool ended_by_news = false;
int width = 0, height = 0;
bool shown = false;     // mapped once, or taken by a window manager
int64_t asked_at = 0;   // when the window last asked to be shown
Atom wm_state = None;   // ICCCM's WM_STATE, which a window manager sets on the windows it manages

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

void pace_for(const MonitorRect& rect)
{
    pace_to_refresh(refresh_period_at(connection, root, rect.x + rect.width / 2, rect.y + rect.height / 2));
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
    // A window manager that started after the window was shown has taken it, full screen.
    managed = managed || window_manager_runs(connection, root);
    if (managed)
        ask_full_screen_on(connection, root, window, atoms, monitor);
    else
        XMoveResizeWindow(connection, window, rect.x, rect.y, static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
    pace_for(rect);
}

// Mapped (over the others) and, under a window manager, full screen on its monitor.
void ask_to_be_shown()
{
    XMapRaised(connection, window);
    if (managed)
        ask_full_screen_on(connection, root, window, atoms, monitor);
    XFlush(connection);
    asked_at = monotonic_now();
}

bool taken_by_window_manager()
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(connection, window, wm_state, 0, 0, False, AnyPropertyType, &type, &format, &count, &left, &data);
    if (data != nullptr)
        XFree(data);
    return type != None;
}

// A window manager that had announced itself but was not managing windows yet may have dropped the
// map request, and one may have started since the window was made: so whether one runs is asked again,
// and the window with it. Once the window has been mapped it is the user's and the window manager's.
void ask_again_unless_shown()
{
    if (shown || monotonic_now() - asked_at < ASK_AGAIN_NANOSECONDS)
        return;
    shown = taken_by_window_manager();
    if (shown)
        return;
    managed = managed || window_manager_runs(connection, root);
    ask_to_be_shown();
}

bool ends_the_run(XKeyEvent& key)
{
    const KeySym symbol = XLookupKeysym(&key, 0);
    return !IsModifierKey(symbol) && symbol != XK_Scroll_Lock;
}

// Takes every event that has come in; the picture is drawn again, once, when one of them needs it.
void take_events()
{
    bool urgent = false;
    bool monitors_changed = false;
    while (XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        switch (event.type) {
        case KeyPress:
            ended_by_news = ended_by_news || ends_the_run(event.xkey);
            break;
        case ClientMessage:
            if (event.xclient.message_type == atoms.protocols && static_cast<Atom>(event.xclient.data.l[0]) == atoms.delete_window)
                ended_by_news = true;
            else if (event.xclient.message_type == atoms.protocols && static_cast<Atom>(event.xclient.data.l[0]) == atoms.ping)
                answer_ping(connection, root, event.xclient);
            break;
        case Expose:
            urgent = true;
            break;
        case ReparentNotify:
            // Taken by a window manager that started after the window was shown.
            if (event.xreparent.window == window && event.xreparent.parent != root && !managed) {
                managed = true;
                ask_to_be_active(connection, root, window, atoms);
            }
            break;
        case MapNotify:
            shown = shown || event.xmap.window == window;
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
}

class X11Window final : public FrameDisplay {
public:
    void show() override
    {
        ask_to_be_shown();
    }

    // Sent without waiting for the server to draw it: a round trip a frame costs the program a fifth
    // more CPU, and a server slower than the pace still holds the program back once its socket is full.
    void draw(const FrameBuffer& frame) override
    {
        x11_draw(frame);
    }

    bool wait(int64_t deadline) override
    {
        if (wait_for_x11_events(connection, deadline))
            take_events();
        ask_again_unless_shown();
        return true;
    }

    bool ended() override
    {
        if (connection != nullptr)
            take_events();
        return ended_by_news;
    }

    void close() override
    {
        if (connection == nullptr)
            return;
        stop_x11_drawing();
        XDestroyWindow(connection, window);
        XCloseDisplay(connection);
        connection = nullptr;
        window = None;
    }
};

X11Window x11_window;

}  // namespace

FrameDisplay* open_x11_window(const char* program, void (*before_exit)(), char* failure, size_t size)
{
    watch_x11_errors(program, before_exit);
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr) {
        const char* name = std::getenv("DISPLAY");
        if (name != nullptr)
            std::snprintf(failure, size, "cannot connect to the display %s", name);
        return nullptr;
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
    window = make_full_screen_window(connection, root, program, rect, atoms);
    width = rect.width;
    height = rect.height;
    start_x11_drawing(connection, window);
    pace_for(rect);
    ended_by_news = false;
    shown = false;
    wm_state = XInternAtom(connection, "WM_STATE", False);
    return &x11_window;
}
