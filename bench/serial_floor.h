// The serial floor of the chaos game: one map applied again and again to the point it just produced, with
// nothing else in the loop. No frame can apply its maps faster, since each step needs the one before.
#pragma once
#include "animation/plotter.h"

// A map the animation really makes, whose coefficients the compiler cannot know.
AffineMap unknown_map();

// `applications` steps of apply_map from p, the map held in registers; returns the last point.
Point serial_floor(const AffineMap& map, Point p, int applications);

// The same chain with the compiler's own truncating division by 80, for comparison with apply_map's.
Point serial_floor_plain_division(const AffineMap& map, Point p, int applications);
