// The window's Wayland connection: SDL reports a compositor that went away as a request to quit, the
// same as the compositor closing the window; the connection's own error tells the two apart.
#pragma once

struct SDL_Window;

// The error (an errno value) that ended the window's Wayland connection; 0 while it holds, or when the
// window is not on Wayland.
int wayland_connection_error(SDL_Window* window);
// The lost connection's line naming `error`, the terminal's modes put back, exit status 1. Nothing
// more is sent to the compositor: the connection is gone.
[[noreturn]] void end_on_lost_wayland_connection(int error);
