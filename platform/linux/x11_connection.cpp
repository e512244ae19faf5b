// The X server's fatal news in one line and exit status 1: a lost connection (the server gone, the
// client killed) or a refused request (the window destroyed under us). Left to Xlib, it prints its own lines.
#include <unistd.h>
#include <cstdio>
#include "platform/linux/linux_platform.h"
// Xlib calls its connection type Display, as this program calls its kinds of display.
#define Display XlibDisplay
#include <X11/Xlib.h>
#undef Display

namespace {

// Neither the window nor SDL is closed on the way out: the connection is gone or cannot be trusted,
// and Xlib allows no more calls on it from here.
[[noreturn]] void end_run(const char* line)
{
    restore_keyboard();
    std::fputs(line, stderr);
    std::fflush(stderr);
    _exit(1);
}

int on_lost_connection(XlibDisplay*)
{
    end_run("attractor: lost the connection to the display\n");
}

int on_refused_request(XlibDisplay* connection, XErrorEvent* error)
{
    char text[128];
    XGetErrorText(connection, error->error_code, text, sizeof text);
    char line[192];
    std::snprintf(line, sizeof line, "attractor: the display refused a request: %s\n", text);
    end_run(line);
}

}  // namespace

void watch_x11_connection()
{
    XSetIOErrorHandler(on_lost_connection);
    XSetErrorHandler(on_refused_request);
}
