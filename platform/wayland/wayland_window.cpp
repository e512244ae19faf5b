// Placeholder until the Wayland client lands.
#include "platform/wayland/wayland_window.h"
#include "xdg-shell-client.h"
bool open_wayland_window(int, char*, size_t) { return false; }
void show_wayland_window() {}
void wayland_present(const FrameBuffer&) {}
bool wayland_window_ended() { return true; }
int wayland_connection_error() { return 0; }
void close_wayland_window() {}
