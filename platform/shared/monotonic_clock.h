// The monotonic clock in nanoseconds, and sleeping until a time on it, for the displays' pacing: a faked
// or changed calendar clock cannot stop or hurry the animation. Each host implements it once.
#pragma once
#include <cstdint>

constexpr int64_t NANOSECONDS_PER_SECOND = 1'000'000'000;

int64_t monotonic_now();
// Relative sleeps until `deadline`: libfaketime (which the tests use to freeze the
// calendar clock) turns absolute monotonic deadlines into no sleep at all. A sleep the system refuses
// (not one a signal cut short) ends it early instead of being tried again.
void sleep_until(int64_t deadline);
