// _NET_SUPPORTING_WM_CHECK, _NET_WM_STATE, _NET_WM_FULLSCREEN_MONITORS, _NET_ACTIVE_WINDOW and _NET_WM_PING as the EWMH
// describes them; messages to the root go with the masks window managers select there.
#include "platform/x11/x11_window_manager.h"
#include <X11/Xatom.h>
#include <iterator>
#include "platform/x11/x11_errors.h"

namespace {

constexpr long ROOT_MESSAGE_MASKS = SubstructureNotifyMask | SubstructureRedirectMask;
constexpr long SOURCE_APPLICATION = 1;

// The window named by a WINDOW property of `window`, or None.
Window window_property(Display* connection, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(connection, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return named;
}

}  // namespace

WindowManagerAtoms intern_window_manager_atoms(Display* connection)
{
    const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                           "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_FULLSCREEN_MONITORS", "_NET_ACTIVE_WINDOW"};
    Atom atoms[std::size(names)];
    XInternAtoms(connection, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6]};
}

bool window_manager_runs(Display* connection, Window root)
{
    const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = window_property(connection, root, check);
    if (named == None)
        return false;
    // A window manager that died leaves its property behind, naming a window that is gone.
    expect_window_may_go(named);
    const bool alive = window_property(connection, named, check) == named && !watched_window_gone();
    expect_window_may_go(0);
    return alive;
}

void ask_full_screen(Display* connection, Window window, const WindowManagerAtoms& atoms)
{
    XChangeProperty(connection, window, atoms.state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms.fullscreen), 1);
}

void ask_full_screen_on(Display* connection, Window root, Window window, const WindowManagerAtoms& atoms, int index)
{
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = atoms.fullscreen_monitors;
    message.xclient.format = 32;
    // Top, bottom, left and right edges all on the one monitor.
    for (int edge = 0; edge < 4; ++edge)
        message.xclient.data.l[edge] = index;
    message.xclient.data.l[4] = SOURCE_APPLICATION;
    XSendEvent(connection, root, False, ROOT_MESSAGE_MASKS, &message);
}

void ask_to_be_active(Display* connection, Window root, Window window, const WindowManagerAtoms& atoms)
{
    XEvent message = {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = atoms.active_window;
    message.xclient.format = 32;
    message.xclient.data.l[0] = SOURCE_APPLICATION;
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, root, False, ROOT_MESSAGE_MASKS, &message);
}

void answer_ping(Display* connection, Window root, XClientMessageEvent ping)
{
    ping.window = root;
    XEvent reply = {};
    reply.xclient = ping;
    XSendEvent(connection, root, False, ROOT_MESSAGE_MASKS, &reply);
}
