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
    return noFrameMarked(x, 0, n, [](const Vec4& v) { return _mm_castps_si128(v.v); });
}

// True when every lane of n frames is finite (a zero times it is a zero): no exponent has
// all its bits set.
inline bool allFinite(const Vec4* x, int n) noexcept
{
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    return noFrameMarked(x, 0, n, [exponent](const Vec4& v) {
        return _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v.v), exponent), exponent);
    });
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
