// The window display: native Wayland first where the session has a compositor, as current toolkits do
// (it is what draws HiDPI screens exactly), then X11; both full screen, the frame scaled by nearest
// neighbour to the largest 4:3 size and centred on black.
#include "platform/linux/window_display.h"
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/linux/keyboard.h"
#include "platform/linux/quiet_stderr.h"
#include "platform/linux/x11_window.h"
#include "platform/wayland/wayland_window.h"

namespace {

enum class Server { none, wayland, x11 };
Server server = Server::none;
char failure[256];  // why no window opened, when known

bool is_set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The lost connection's line, the terminal's modes put back, status 1. Nothing more is sent to the
// compositor: the connection is gone.
[[noreturn]] void end_on_lost_wayland_connection(int error)
{
    restore_keyboard();
    std::fprintf(stderr, "attractor: lost the connection to the display (%s)\n", std::strerror(error));
    _exit(1);
}

// EMFILE or ENFILE when not one more descriptor can be opened now, the libraries' failed tries closed:
// a connection could not have been made either. 0 otherwise.
int descriptors_exhausted()
{
    const int probe = fcntl(2, F_DUPFD_CLOEXEC, 0);
    if (probe >= 0) {
        close(probe);
        return 0;
    }
    return errno == EMFILE || errno == ENFILE ? errno : 0;
}

// The cause named after what failed: the process's own limit with its value, which ulimit -n sets.
void tell_descriptors(int error)
{
    if (failure[0] == '\0')
        std::snprintf(failure, sizeof failure, "cannot connect to the display");
    const size_t used = std::strlen(failure);
    rlimit limit = {};
    if (error == EMFILE && getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        std::snprintf(failure + used, sizeof failure - used, ": %s (at most %llu, ulimit -n)", std::strerror(error),
                      static_cast<unsigned long long>(limit.rlim_cur));
    else
        std::snprintf(failure + used, sizeof failure - used, ": %s", std::strerror(error));
}

}  // namespace

const char* window_failure()
{
    return failure[0] != '\0' ? failure : nullptr;
}

bool prepare_window()
{
    // The libraries' lines come while a display is tried; the program has its own one line for when
    // no window opens. A failure from X11, the last resort, is the one told.
    char wayland_failure[sizeof failure] = "";
    char said[160] = "";
    quiet_stderr();
    if (is_set("WAYLAND_DISPLAY") && open_wayland_window(0, wayland_failure, sizeof wayland_failure))
        server = Server::wayland;
    else if (is_set("DISPLAY") && open_x11_window(failure, sizeof failure))
        server = Server::x11;
    const int exhausted = server == Server::none && (is_set("WAYLAND_DISPLAY") || is_set("DISPLAY")) ? descriptors_exhausted() : 0;
    restore_stderr(said, sizeof said);
    if (server != Server::none)
        return true;
    if (failure[0] == '\0')
        std::snprintf(failure, sizeof failure, "%s", wayland_failure);
    // Xlib writes a line only when a server answered: one that refused the client says why.
    if (is_set("DISPLAY") && said[0] != '\0')
        std::snprintf(failure, sizeof failure, "the display refused the connection (%s)", said);
    if (exhausted != 0)
        tell_descriptors(exhausted);
    return false;
}

void show_window()
{
    if (server == Server::wayland)
        show_wayland_window();
    else
        show_x11_window();
}

void window_present(const FrameBuffer& frame)
{
    // A connection lost meanwhile is told by window_key_waiting, which the loop asks right after.
    if (server == Server::wayland)
        wayland_present(frame);
    else
        x11_present(frame);
}

bool window_key_waiting()
{
    if (server == Server::wayland) {
        if (const int error = wayland_connection_error())
            end_on_lost_wayland_connection(error);
        return wayland_window_ended();
    }
    return x11_window_ended();
}

void close_window()
{
    if (server == Server::wayland)
        close_wayland_window();
    if (server == Server::x11)
        close_x11_window();
    server = Server::none;
}
