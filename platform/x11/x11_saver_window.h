// The X window a screen saver draws in: given, the root window, or one of its own; and the news about
// it: a new size, an expose, its end, and the server's receipts for the frames sent.
#pragma once
#include <X11/Xlib.h>
#include <cstdint>
#include "platform/x11/x11_saver_display.h"

// Where the frames are drawn (platform/x11/x11_drawing.h draws them), and the window's size as last told.
struct Canvas {
    Display* connection;
    Window window;
    int width, height;
};

// Connects and picks (or makes) the window; one line on stderr and status 1 when it cannot.
Canvas& open_saver_window(const X11SaverTarget& target);
// Maps the saver's own window; a given one is left as it is.
void show_saver_window();

// Takes the events that have come in. True when the whole picture must be drawn again: the window has
// a new size or parts of it were exposed.
bool take_window_events();

// The window was destroyed, closed with its close button, or (one of the saver's own) got a key.
bool window_ended();

// Asks the server to answer, once it has carried out everything sent before, that `frames` frames
// were sent: the answer comes back among the window's events, so nothing waits for it here.
void ask_for_receipt(uint32_t frames);
// The count in the latest answer take_window_events took; 0 before the first.
uint32_t frames_received();

void close_saver_window();
