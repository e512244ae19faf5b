// Placeholder until the X11 window lands.
#include "platform/linux/x11_window.h"
bool open_x11_window(char*, size_t) { return false; }
void show_x11_window() {}
void x11_present(const FrameBuffer&) {}
bool x11_window_ended() { return true; }
void close_x11_window() {}
