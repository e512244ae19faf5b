// The one place the Wayland client blocks: on the compositor's connection and on standard input at once.
#pragma once
#include <stdint.h>
#include <wayland-client.h>
#include "platform/shared/pacer.h"

enum class Woken { events, deadline, key, lost };

// Sends what is queued, then waits until the compositor's events have come and been dispatched, `key_fd`
// holds unread bytes, or the monotonic clock passes `deadline` (NO_DEADLINE: never). A `key_fd` that
// reads as ready with nothing to read (/dev/null, a pipe at its end) never will: it is set to -1 and no
// longer watched, so the wait never spins on it. A signal ends the wait as the deadline does.
Woken wait_for_events(wl_display* display, int& key_fd, int64_t deadline);
