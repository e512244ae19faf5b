// How long the tests wait for something to happen before they call it a failure: one generous figure
// for every wait, stretched on a slow machine by ATTRACTOR_TEST_DEADLINE_SCALE (a factor, 1 when unset);
// and the poll that waits. The terminal tests read the figure from this file too.
#pragma once
#include <functional>

constexpr double DEADLINE_SECONDS = 30;

// DEADLINE_SECONDS, times the scale.
double deadline_seconds();
// Polls `happened` until it holds; false when it still does not after deadline_seconds().
bool wait_until(const std::function<bool()>& happened);

// Seconds on the monotonic clock, and a pause of `seconds`.
double monotonic_seconds();
void sleep_seconds(double seconds);
