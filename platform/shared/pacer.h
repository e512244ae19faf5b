// The pace of the frames, one rule for every display: at most one frame a refresh of the display's
// monitor and at most 60 a second (the VGA mode's rate, so the figure moves at the same speed on every
// monitor), on the monotonic clock, so a faked calendar clock cannot stop or hurry it.
#pragma once
#include <cstdint>

constexpr int MOST_FRAMES_PER_SECOND = 60;
constexpr int64_t NO_DEADLINE = INT64_MAX;

// One frame a refresh of `refresh_period` nanoseconds (0 where the display cannot tell), and never more
// than MOST_FRAMES_PER_SECOND. A new period keeps the beat: a monitor change never hurries a frame.
void pace_to_refresh(int64_t refresh_period);
// Exactly `period` nanoseconds (a pause the user chose); 0 never waits.
void pace_every(int64_t period);
// Called right after each frame is drawn: the time on the monotonic clock before which the next may not
// be, a period after this one was due; now, when this one came a period late or more.
int64_t next_frame_time();
