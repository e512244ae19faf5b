// Holds presenting to a frame period where presenting does not wait for the refresh itself (drawing of
// the program's own, a hidden window), on the monotonic clock, so a faked calendar clock cannot stop it.
#pragma once

#include <cstdint>

void start_refresh_pacer(int refresh_hz);
// The same with any period in nanoseconds; 0 never waits.
void start_pacer(int64_t period_nanoseconds);
// Called right after each present: the time on the monotonic clock to wait for before the next frame.
// A present that came well within a period of the one before is held to the period; one that came later
// is not held at all. The deadline is never more than one period past the clock, however early the
// waits before it ended, so presents that come early (woken by a display's news) cannot push it ahead.
int64_t pace_deadline();
// pace_deadline() slept out.
void pace_present();
