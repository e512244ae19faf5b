// The window's X11 setup guard, and the X server's fatal news for it (x11_errors.h) under this program's name.
#pragma once

struct SDL_Window;

// A lost connection or a refused request ends the run with one line and status 1, the terminal's
// modes put back. Set before SDL starts, since Xlib's handlers belong to the process, not to one connection.
void watch_x11_connection();
// Around the renderer's setup, where Mesa's OpenGL crashes on a connection lost halfway (it does not
// go through Xlib's handler): such a crash on a hung-up connection is reported as the lost connection.
void guard_x11_setup(SDL_Window* window);
void end_x11_setup_guard();
