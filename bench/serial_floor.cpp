// The floor's chain, in its own file so that it is compiled as it stands, not folded into its callers.
#include "bench/serial_floor.h"
#include "animation/map_set.h"

AffineMap unknown_map()
{
    Rand15 generator;
    seed_rand15(generator, 2026);
    Channels channels;
    init_channels(generator, channels);
    // Read back through volatile: the coefficients are unknown where the chain is compiled.
    const volatile AffineMap made = compute_maps(channels, ZOOM_START).map[0];
    return {made.a, made.b, made.c, made.d, made.e, made.f};
}

Point serial_floor(const AffineMap& map, Point p, int applications)
{
    for (int i = 0; i < applications; ++i)
        p = apply_map(map, p);
    return p;
}

Point serial_floor_plain_division(const AffineMap& m, Point p, int applications)
{
    for (int i = 0; i < applications; ++i) {
        const int16_t sx = static_cast<int16_t>(static_cast<int16_t>(m.a * p.x) + static_cast<int16_t>(m.b * p.y));
        const int16_t sy = static_cast<int16_t>(static_cast<int16_t>(m.c * p.x) + static_cast<int16_t>(m.d * p.y));
        p = {static_cast<int16_t>(sx / FIXED_POINT_DIVISOR + m.e), static_cast<int16_t>(sy / FIXED_POINT_DIVISOR + m.f)};
    }
    return p;
}
