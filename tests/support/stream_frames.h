// The image stream's frames for a seed, as the displays' tests compare screenshots with them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "tests/support/process.h"
#include "tests/support/screen_frame.h"

// The CRC-32 of each of the first `count` frames of the run seeded with `seed`, blank frame first, from
// the image stream of the program `attractor` (under a frozen clock).
std::vector<uint32_t> stream_frames(const std::string& attractor, int seed, int count, const TempDir& dir);

// Which of the frames a screenshot shows, or -1.
int frame_index(const Shown& shown, const std::vector<uint32_t>& frames);
