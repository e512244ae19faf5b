// Consecutive real frames for the displays' benchmarks, so that a display that sends only what changed
// sees the changes of a running animation.
#pragma once
#include <vector>
#include "animation/frame_buffer.h"

// Frames first .. first + count - 1 of the run of seed 2026, as drawn.
std::vector<FrameBuffer> frame_sequence(int first, int count);
