// Holds presenting to the display's refresh rate where presenting does not wait for the refresh itself
// (a software renderer, a hidden window), on the monotonic clock, so a faked calendar clock cannot stop it.
#pragma once

#include <cstdint>

void start_refresh_pacer(int refresh_hz);
// The same with any period in nanoseconds; 0 never sleeps.
void start_pacer(int64_t period_nanoseconds);
// Called right after each present. One that came back well within a refresh period of the one before
// did not wait for the refresh: the rest of the period is slept out. One that waited is left alone.
// With a `wake_fd`, the sleep ends early when that has something to read; the periods after keep their times.
void pace_present(int wake_fd = -1);
