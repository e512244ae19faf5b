// Talking to an EWMH window manager about the program's window: whether one runs, full screen on one
// monitor, the keyboard's focus, and its pings answered.
#pragma once
#include <X11/Xlib.h>

struct WindowManagerAtoms {
    Atom protocols, delete_window, ping;
    Atom state, fullscreen, fullscreen_monitors, active_window;
};

WindowManagerAtoms intern_window_manager_atoms(Display* connection);
// An EWMH window manager runs: the root names a check window, and that window exists and names itself.
bool window_manager_runs(Display* connection, Window root);
// Asks for full screen in _NET_WM_STATE, as a window not yet mapped does.
void ask_full_screen(Display* connection, Window window, const WindowManagerAtoms& atoms);
// Asks the window manager to fill monitor `index` (Xinerama's numbering) with the mapped window.
void ask_full_screen_on(Display* connection, Window root, Window window, const WindowManagerAtoms& atoms, int index);
// Asks the window manager for the keyboard's focus: one that starts after the window was shown takes
// the window as it finds it, but gives it no focus.
void ask_to_be_active(Display* connection, Window root, Window window, const WindowManagerAtoms& atoms);
// A _NET_WM_PING goes back to the root, where the window manager waits for it.
void answer_ping(Display* connection, Window root, XClientMessageEvent ping);
