#pragma once

// Resting on silence: a node whose input stays below the rest threshold (-120 dBFS) for a
// whole block and whose remaining state is below it too stops computing what only that
// state would produce, and gives zero; whatever runs freely (glides, phases, generators)
// goes on as if it had rendered. The first block whose input reaches the threshold renders
// normally again, from the kept state, so a note sounds at the sample it would have.

#include "Platform/Vec4.h"

#include <cstdint>

namespace zelk::dsp
{
inline constexpr float restThreshold = 1e-6f; // -120 dBFS

// Peak magnitude over every lane of n frames.
inline float peakOf(const Vec4* x, int n) noexcept
{
    Vec4 peak;
    for (int f = 0; f < n; ++f)
        peak = vec4::max(peak, vec4::abs(x[f]));
    return vec4::max(vec4::max(peak, Vec4(peak[1])), vec4::max(Vec4(peak[2]), Vec4(peak[3])))[0];
}

// True when every lane of every frame is below the rest threshold.
inline bool quietBlock(const Vec4* x, int n) noexcept
{
    return peakOf(x, n) < restThreshold;
}

inline bool belowRest(Vec4 x) noexcept
{
    return vec4::allTrue(vec4::lessThan(vec4::abs(x), Vec4(restThreshold)));
}

// The 32-bit xorshift (13, 17, 5) advanced by many steps at once: the step is linear over
// GF(2), so 2^j steps are one 32 x 32 bit matrix; any count up to 2^maxPower - 1 applies
// the matrices of its set bits.
class XorshiftJump
{
public:
    static constexpr int maxPower = 16;

    static uint32_t step(uint32_t u) noexcept
    {
        u ^= u << 13;
        u ^= u >> 17;
        u ^= u << 5;
        return u;
    }

    XorshiftJump() noexcept
    {
        for (int bit = 0; bit < 32; ++bit)
            powers[0][bit] = step(1u << bit);
        for (int j = 1; j < maxPower; ++j)
            for (int bit = 0; bit < 32; ++bit)
                powers[j][bit] = apply(powers[j - 1], powers[j - 1][bit]);
    }

    uint32_t advance(uint32_t u, uint32_t steps) const noexcept
    {
        for (int j = 0; j < maxPower && steps != 0; ++j, steps >>= 1)
            if ((steps & 1u) != 0)
                u = apply(powers[j], u);
        return u;
    }

private:
    static uint32_t apply(const uint32_t (&m)[32], uint32_t u) noexcept
    {
        uint32_t result = 0;
        for (int bit = 0; bit < 32; ++bit)
            result ^= m[bit] & (0u - ((u >> bit) & 1u));
        return result;
    }

    uint32_t powers[maxPower][32] {};
};
} // namespace zelk::dsp
