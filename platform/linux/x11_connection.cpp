// The X server's fatal news in one line and exit status 1: a lost connection (the server gone, the
// client killed) or a refused request (the window destroyed under us). Left to Xlib, it prints its own lines.
#include <poll.h>
#include <signal.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>
#include <cstdio>
#include "platform/linux/keyboard.h"
#include "platform/linux/quiet_stderr.h"
#include "platform/linux/x11_connection.h"

namespace {

constexpr char LOST[] = "attractor: lost the connection to the display\n";

int connection_fd = -1;
struct sigaction saved_segv_action;

// Neither the window nor SDL is closed on the way out: the connection is gone or cannot be trusted,
// and Xlib allows no more calls on it from here.
[[noreturn]] void end_run(const char* line)
{
    restore_keyboard();
    restore_stderr_now();
    std::fputs(line, stderr);
    std::fflush(stderr);
    _exit(1);
}

int on_lost_connection(Display*)
{
    end_run(LOST);
}

int on_refused_request(Display* connection, XErrorEvent* error)
{
    char text[128];
    XGetErrorText(connection, error->error_code, text, sizeof text);
    char line[192];
    std::snprintf(line, sizeof line, "attractor: the display refused a request: %s\n", text);
    end_run(line);
}

// Only async-signal-safe calls: a server that hung up is the lost connection; anything else is a
// real fault and dies of it as usual.
void on_fault_during_setup(int signal_number)
{
    pollfd connection = {connection_fd, POLLRDHUP, 0};
    if (poll(&connection, 1, 0) == 1 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
        restore_keyboard_from_signal();
        restore_stderr_now();
        [[maybe_unused]] const ssize_t written = write(2, LOST, sizeof LOST - 1);
        _exit(1);
    }
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

}  // namespace

void watch_x11_connection()
{
    XSetIOErrorHandler(on_lost_connection);
    XSetErrorHandler(on_refused_request);
}

void guard_x11_setup(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    connection_fd = ConnectionNumber(info.info.x11.display);
    struct sigaction action = {};
    action.sa_handler = on_fault_during_setup;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &saved_segv_action);
}

void end_x11_setup_guard()
{
    if (connection_fd >= 0)
        sigaction(SIGSEGV, &saved_segv_action, nullptr);
    connection_fd = -1;
}
