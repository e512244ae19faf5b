// The scale is read once; a value that is not a positive number is taken as 1, so that a typo cannot
// shorten every wait to nothing.
#include "tests/support/deadline.h"
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

constexpr double POLL_SECONDS = 0.02;

double scale()
{
    const char* text = std::getenv("ATTRACTOR_TEST_DEADLINE_SCALE");
    const double factor = text == nullptr ? 1 : std::strtod(text, nullptr);
    return factor > 0 ? factor : 1;
}

}  // namespace

double deadline_seconds()
{
    static const double seconds = DEADLINE_SECONDS * scale();
    return seconds;
}

bool wait_until(const std::function<bool()>& happened)
{
    const double deadline = monotonic_seconds() + deadline_seconds();
    while (!happened()) {
        if (monotonic_seconds() >= deadline)
            return false;
        sleep_seconds(POLL_SECONDS);
    }
    return true;
}

double monotonic_seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void sleep_seconds(double seconds)
{
    const double whole = std::floor(seconds);
    const timespec pause = {static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    nanosleep(&pause, nullptr);
}
