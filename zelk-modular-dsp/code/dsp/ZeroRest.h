#pragma once

// Resting on exact zero: a node after the amplifiers whose input is exactly +0
// and whose state is settled gives the zeros it would compute anyway, without computing
// them. Its output holds zeros from the first such block on, so later ones write nothing.

#include "dsp/HeldOutput.h"
#include "Platform/Vec4.h"

namespace zelk::dsp
{
// True when every lane of n frames is +0. The bits are tested, not the values: with
// denormals taken as zero a subnormal compares equal to 0 and yet is copied as it is, and a
// -0 may keep its sign through a product.
inline bool allZero(const Vec4* x, int n) noexcept
{
    // Eight frames at a time, so that a sounding block is told after the first few.
    int f = 0;
    for (; f < n; f += 8)
    {
        __m128 bits = _mm_setzero_ps();
        for (int k = f; k < f + 8 && k < n; ++k)
            bits = _mm_or_ps(bits, x[k].v);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(bits), _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
    return true;
}

// True when every lane of n frames is finite: a zero times it is a zero.
inline bool allFinite(const Vec4* x, int n) noexcept
{
    Vec4 sum; // x * 0 is 0 for a finite x and NaN otherwise
    for (int f = 0; f < n; ++f)
        sum += x[f] * Vec4();
    return vec4::allTrue(vec4::equal(sum, sum));
}

// An output buffer known to hold zeros: how many leading frames of which buffer.
class ZeroedOutput
{
public:
    // Zeros into the first n frames, unless they hold zeros from an earlier block.
    void clear(Vec4* out, int n) noexcept { held.fill(out, n, Vec4(), true); }
    // The node wrote something else.
    void forget() noexcept { held.forget(); }

private:
    HeldOutput held;
};
} // namespace zelk::dsp
