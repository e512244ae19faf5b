// A lost connection to the X server (the server gone, the client killed) is reported in one line and
// ends the run with status 1; left to Xlib, it would print its own lines instead.
#include <unistd.h>
#include "platform/linux/linux_platform.h"
// Xlib calls its connection type Display, as this program calls its kinds of display.
#define Display XlibDisplay
#include <X11/Xlib.h>
#undef Display

namespace {

constexpr char LOST[] = "attractor: lost the connection to the display\n";

// Xlib allows no return from here and no more calls on the connection, so neither the window nor
// SDL is closed: the server has dropped them already.
int on_lost_connection(XlibDisplay*)
{
    restore_keyboard();
    [[maybe_unused]] const ssize_t written = write(2, LOST, sizeof LOST - 1);
    _exit(1);
}

}  // namespace

void watch_x11_connection()
{
    XSetIOErrorHandler(on_lost_connection);
}
