// The chaos game: the current point moves through the frame's three maps in the order of a choice
// sequence drawn once at start-up, and every position inside the drawing window is lit.
#pragma once
#include <stdint.h>
#include "animation/frame_buffer.h"
#include "animation/map_set.h"
#include "animation/random.h"

constexpr int CHOICE_COUNT = 25000;
constexpr int PLOT_LIMIT = 20000;
constexpr int ITERATION_LIMIT = 25000;
constexpr int FIXED_POINT_DIVISOR = 80;

// Which map each step applies, 0, 1 or 2; every frame reads it again from entry 0.
struct ChoiceSequence {
    uint8_t entry[CHOICE_COUNT];
};

struct Point {
    int16_t x, y;
};

// Both counters start at 1, so a frame lights at most 19,999 positions and applies at most 24,999 maps.
struct PlotCounts {
    int16_t plotted;
    int16_t iterations;
};

// CHOICE_COUNT draws of pick(3): the first draws after seeding.
void fill_choices(Rand15& generator, ChoiceSequence& choices);

// s / 80 truncated is s * 26215 >> 21 (s / 80 rounded down, for every 16-bit s) plus one when s is negative.
constexpr int QUOTIENT_SHIFT = 21;
constexpr int QUOTIENT_MULTIPLIER = ((1 << QUOTIENT_SHIFT) + FIXED_POINT_DIVISOR - 1) / FIXED_POINT_DIVISOR;

// s / 80 + offset. The one for a negative s joins the offset beside the multiply, not after it, so that
// the chain from one point to the next is a step shorter than with the compiler's own division.
inline int16_t quotient_plus(int16_t s, int16_t offset)
{
    return static_cast<int16_t>(((s * QUOTIENT_MULTIPLIER) >> QUOTIENT_SHIFT) + (offset + (s < 0)));
}

// Both coordinates from the old point; products and the sum wrap to 16 bits, the quotient truncates.
inline Point apply_map(const AffineMap& m, Point p)
{
    const int16_t sx = static_cast<int16_t>(static_cast<int16_t>(m.a * p.x) + static_cast<int16_t>(m.b * p.y));
    const int16_t sy = static_cast<int16_t>(static_cast<int16_t>(m.c * p.x) + static_cast<int16_t>(m.d * p.y));
    return {quotient_plus(sx, m.e), quotient_plus(sy, m.f)};
}

// The drawing window is open at both ends: -320 < x < 320, -240 < y < 240.
inline bool inside_window(Point p)
{
    return static_cast<unsigned>(p.x + 319) < 639u && static_cast<unsigned>(p.y + 239) < 479u;
}

// Moves the point and ORs the frame's positions into frame (which the caller has cleared).
PlotCounts plot_frame(const MapSet& maps, const ChoiceSequence& choices, Point& point, FrameBuffer& frame);

// Whether any position of the frame fell outside the window.
inline bool render_frame(const MapSet& maps, const ChoiceSequence& choices, Point& point, FrameBuffer& frame)
{
    const PlotCounts counts = plot_frame(maps, choices, point, frame);
    return counts.iterations > counts.plotted;
}
