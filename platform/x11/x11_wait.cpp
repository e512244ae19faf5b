// ppoll with relative timeouts on the connection's descriptor: libfaketime, which the tests use to
// freeze the calendar clock, turns absolute monotonic deadlines into no wait at all.
#include "platform/x11/x11_wait.h"
#include <poll.h>
#include <cerrno>
#include <ctime>
#include "platform/shared/monotonic_clock.h"

bool wait_for_x11_events(Display* connection, int64_t deadline)
{
    if (XPending(connection) > 0)
        return true;
    for (int64_t left = deadline - monotonic_now(); left > 0; left = deadline - monotonic_now()) {
        const timespec pause = {static_cast<time_t>(left / NANOSECONDS_PER_SECOND), static_cast<long>(left % NANOSECONDS_PER_SECOND)};
        pollfd wake = {ConnectionNumber(connection), POLLIN, 0};
        const int ready = ppoll(&wake, 1, &pause, nullptr);
        // XPending reads what came; a hung-up connection reaches Xlib's handler for a lost one there.
        if (ready > 0 && XPending(connection) > 0)
            return true;
        // A wait that fails for any reason but a signal would fail again at once: trying again would spin.
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}
