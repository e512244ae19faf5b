// The time between two refreshes of a video mode, from its timings as RandR gives them.
#pragma once
#include <cstdint>

// Nanoseconds; 0 when the timings are unknown (a virtual screen gives all zeros). An interlaced mode
// refreshes every field, twice a frame; a double-scanned one shows each line twice.
int64_t mode_period(uint64_t dot_clock_hz, unsigned h_total, unsigned v_total, bool interlaced, bool double_scanned);
