// CLOCK_MONOTONIC read and slept on.
#include "platform/shared/monotonic_clock.h"
#include <cerrno>
#include <ctime>

int64_t monotonic_now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * NANOSECONDS_PER_SECOND + now.tv_nsec;
}

void sleep_until(int64_t deadline)
{
    for (int64_t left = deadline - monotonic_now(); left > 0; left = deadline - monotonic_now()) {
        const timespec pause = {static_cast<time_t>(left / NANOSECONDS_PER_SECOND), static_cast<long>(left % NANOSECONDS_PER_SECOND)};
        // A sleep that fails for any reason but a signal would fail again at once: trying again would spin.
        if (nanosleep(&pause, nullptr) != 0 && errno != EINTR)
            return;
    }
}
