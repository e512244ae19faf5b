// libwayland's reading protocol for a client that polls itself: prepare, flush, poll, read or cancel,
// dispatch; so events already queued are handled before blocking, and a dead connection ends the wait
// with its error set, never blocking on it again.
#include "platform/wayland/wayland_wait.h"
#include <poll.h>
#include <sys/ioctl.h>
#include <algorithm>
#include <cerrno>
#include "platform/shared/monotonic_clock.h"

namespace {

constexpr int64_t NANOSECONDS_PER_MILLISECOND = 1000000;

// Rounded up, so the wait never ends just before the deadline and spins on the rest.
int poll_timeout(int64_t deadline)
{
    if (deadline == NO_DEADLINE)
        return -1;
    const int64_t left = deadline - monotonic_now();
    if (left <= 0)
        return 0;
    return static_cast<int>(std::min<int64_t>((left + NANOSECONDS_PER_MILLISECOND - 1) / NANOSECONDS_PER_MILLISECOND, INT32_MAX));
}

bool has_unread_bytes(int fd)
{
    int unread = 0;
    return ioctl(fd, FIONREAD, &unread) == 0 && unread > 0;
}

}  // namespace

Woken wait_for_events(wl_display* display, int& key_fd, int64_t deadline)
{
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return Woken::lost;
    // A full socket takes the rest of the requests once the compositor reads; an error shows in the read.
    const bool unsent = wl_display_flush(display) < 0 && errno == EAGAIN;
    pollfd watched[2] = {{wl_display_get_fd(display), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0}, {key_fd, POLLIN, 0}};
    const int ready = poll(watched, key_fd >= 0 ? 2 : 1, poll_timeout(deadline));
    if (ready > 0 && (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return Woken::lost;
    } else {
        wl_display_cancel_read(display);
    }
    if (ready > 0 && key_fd >= 0 && watched[1].revents != 0) {
        if (has_unread_bytes(key_fd))
            return Woken::key;
        key_fd = -1;
    }
    if (ready > 0 && (watched[0].revents & POLLIN) != 0)
        return Woken::events;
    return Woken::deadline;
}
