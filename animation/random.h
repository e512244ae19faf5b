// The program's one pseudo-random generator: a 32-bit linear congruential state yielding 15-bit draws.
// It is seeded once from the clock; every draw happens at start-up.
#pragma once
#include <stdint.h>

struct Rand15 {
    uint32_t s;
};

inline void seed_rand15(Rand15& generator, uint16_t seed)
{
    generator.s = seed;
}

// 0..32767
inline int rand15(Rand15& generator)
{
    generator.s = generator.s * 22695477u + 1u;
    return static_cast<int>((generator.s >> 16) & 32767u);
}

// 0..n-1 for 1 <= n <= 65536: one draw scaled by a 32-bit product.
inline int pick(Rand15& generator, int n)
{
    return static_cast<int>(static_cast<uint32_t>(rand15(generator)) * static_cast<uint32_t>(n) / 32768u);
}
