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
#include "platform/wayland/connection_loss.h"
#include "platform/wayland/wayland_window.h"
#include "platform/x11/x11_window.h"

namespace {

constexpr char PROGRAM[] = "attractor";
constexpr WindowShape FULL_SCREEN = {PROGRAM, 0, 0, false};
constexpr int KEYS = 0;  // standard input, watched while a frame waits
char failure[256];  // why no window opened, when known

bool is_set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Async-signal-safe, as a lost X connection may be told from a signal handler: the terminal's modes and
// standard error as they were.
void before_exit()
{
    restore_keyboard_from_signal();
    restore_stderr_now();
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

FrameDisplay* prepare_window()
{
    // The libraries' lines come while a display is tried; the program has its own one line for when
    // no window opens. A failure from X11, the last resort, is the one told.
    char wayland_failure[sizeof failure] = "";
    char said[160] = "";
    FrameDisplay* window = nullptr;
    watch_wayland_loss("attractor: lost the connection to the display", before_exit);
    quiet_stderr();
    if (is_set("WAYLAND_DISPLAY"))
        window = open_wayland_window(KEYS, FULL_SCREEN, wayland_failure, sizeof wayland_failure);
    if (window == nullptr && is_set("DISPLAY"))
        window = open_x11_window(PROGRAM, before_exit, failure, sizeof failure);
    const int exhausted = window == nullptr && (is_set("WAYLAND_DISPLAY") || is_set("DISPLAY")) ? descriptors_exhausted() : 0;
    restore_stderr(said, sizeof said);
    if (window != nullptr)
        return window;
    if (failure[0] == '\0')
        std::snprintf(failure, sizeof failure, "%s", wayland_failure);
    // Xlib writes a line only when a server answered: one that refused the client says why.
    if (is_set("DISPLAY") && said[0] != '\0')
        std::snprintf(failure, sizeof failure, "the display refused the connection (%s)", said);
    if (exhausted != 0)
        tell_descriptors(exhausted);
    return nullptr;
}
