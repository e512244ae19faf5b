// The window's X11 connection: Xlib's handlers (x11_errors.cpp) with the terminal's modes put back on
// the way out, and a guard for the one place where a lost connection crashes instead of reaching them.
#include <poll.h>
#include <signal.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include "platform/linux/keyboard.h"
#include "platform/linux/quiet_stderr.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_errors.h"

namespace {

int connection_fd = -1;
struct sigaction saved_segv_action;

// Async-signal-safe, as x11_errors requires: the terminal's modes and standard error as they were.
void before_exit()
{
    restore_keyboard_from_signal();
    restore_stderr_now();
}

// Only async-signal-safe calls: a server that hung up is the lost connection; anything else is a
// real fault and dies of it as usual.
void on_fault_during_setup(int signal_number)
{
    pollfd connection = {connection_fd, POLLRDHUP, 0};
    if (poll(&connection, 1, 0) == 1 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
        end_on_lost_x11_connection();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

}  // namespace

void watch_x11_connection()
{
    watch_x11_errors("attractor", before_exit);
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
