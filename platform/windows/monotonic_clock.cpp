// The performance counter read and slept on. Sleep counts whole milliseconds, so the last part of a pause
// under a millisecond is not slept: the pacer's deadlines keep the average period exact all the same.
#include "platform/shared/monotonic_clock.h"
#include <windows.h>

namespace {

int64_t counter_frequency()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

}  // namespace

int64_t monotonic_now()
{
    static const int64_t frequency = counter_frequency();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    const int64_t ticks = count.QuadPart;
    return ticks / frequency * NANOSECONDS_PER_SECOND + ticks % frequency * NANOSECONDS_PER_SECOND / frequency;
}

void sleep_until(int64_t deadline)
{
    constexpr int64_t NANOSECONDS_PER_MILLISECOND = 1'000'000;
    for (int64_t left = deadline - monotonic_now(); left >= NANOSECONDS_PER_MILLISECOND; left = deadline - monotonic_now())
        Sleep(static_cast<DWORD>(left / NANOSECONDS_PER_MILLISECOND));
}
