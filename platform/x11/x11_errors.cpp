// Xlib's error handlers: one line naming the program and the cause, exit status 1; a refused request on
// a window that may go only marks it gone, for the program to end quietly.
#include "platform/x11/x11_errors.h"
#include <X11/Xlib.h>
#include <unistd.h>
#include <cstdio>
#include <algorithm>

namespace {

// Written from a signal handler too, so it is made once, up front.
char lost_line[128];
size_t lost_length = 0;
const char* program_name = "";
void (*cleanup)() = nullptr;
XID window_that_may_go = 0;
volatile bool window_gone = false;

// Neither windows nor the connection are closed on the way out: the connection is gone or cannot be
// trusted, and Xlib allows no more calls on it from here.
[[noreturn]] void end_run(const char* line, size_t length)
{
    if (cleanup != nullptr)
        cleanup();
    [[maybe_unused]] const ssize_t written = write(2, line, length);
    _exit(1);
}

int on_lost_connection(Display*)
{
    end_on_lost_x11_connection();
}

int on_refused_request(Display* connection, XErrorEvent* error)
{
    if (window_that_may_go != 0 && error->resourceid == window_that_may_go &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        window_gone = true;
        return 0;
    }
    char text[128];
    XGetErrorText(connection, error->error_code, text, sizeof text);
    char line[256];
    const int length = std::snprintf(line, sizeof line, "%s: the display refused a request: %s\n", program_name, text);
    end_run(line, length > 0 ? std::min(static_cast<size_t>(length), sizeof line - 1) : 0);
}

}  // namespace

void watch_x11_errors(const char* program, void (*before_exit)())
{
    program_name = program;
    cleanup = before_exit;
    const int length = std::snprintf(lost_line, sizeof lost_line, "%s: lost the connection to the display\n", program);
    lost_length = length > 0 ? std::min(static_cast<size_t>(length), sizeof lost_line - 1) : 0;
    XSetIOErrorHandler(on_lost_connection);
    XSetErrorHandler(on_refused_request);
}

void expect_window_may_go(XID window)
{
    window_that_may_go = window;
    window_gone = false;
}

bool watched_window_gone()
{
    return window_gone;
}

void end_on_lost_x11_connection()
{
    end_run(lost_line, lost_length);
}
