// The animated parameters, twelve turning angles and the zoom, and the three affine maps made from them each frame.
#pragma once
#include <stdint.h>
#include "animation/random.h"

// x' = (a*x + b*y) / 80 + e, y' = (c*x + d*y) / 80 + f, in 16-bit arithmetic (see plotter.h).
struct AffineMap {
    int16_t a, b, c, d, e, f;
};

struct MapSet {
    AffineMap map[3];
};

struct AngleChannel {
    float phase;  // radians, never reduced to a range
    float rate;   // radians per frame
};

constexpr int CHANNEL_COUNT = 12;

// channel[0] is channel 1.
struct Channels {
    AngleChannel channel[CHANNEL_COUNT];
};

// 56 - 2^-34, bit pattern 404BFFFFFFFFE000: the linear parts' size is deliberately just short of 56.
constexpr double LINEAR_GAIN = 0x1.BFFFFFFFFE000p+5;
constexpr float OFFSET_GAIN = 160.0f;
constexpr float ZOOM_MIN = 0.5f;
constexpr float ZOOM_MAX = 2.0f;
constexpr float ZOOM_STEP = 1.002f;
constexpr float ZOOM_START = 1.0f;

// 26 draws: a discarded pair, then phase and rate for channels 1 to 12.
void init_channels(Rand15& generator, Channels& channels);

// The maps for the current phases and zoom; reads only.
MapSet compute_maps(const Channels& channels, float zoom);

void advance_channels(Channels& channels);

// Whether the next advance_channels would leave a channel with a rate other than zero where it is: its
// phase has grown so large that the rate is at most half the step between neighbouring floats there
// (exactly half rounds to the even neighbour, so it stands still on an even float).
bool channels_stalled(const Channels& channels);

// After each frame: shrink one step after a frame that missed, unless already small; otherwise grow towards the maximum.
void regulate_zoom(float& zoom, bool missed);
