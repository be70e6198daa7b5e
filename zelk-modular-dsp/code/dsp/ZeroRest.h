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
    // Eight frames at a time (a loop of fixed length, unrolled), so that a sounding block is
    // told after the first few.
    const auto none = [](__m128 bits) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(bits), _mm_setzero_si128())) == 0xFFFF;
    };
    int f = 0;
    for (; f + 8 <= n; f += 8)
    {
        __m128 bits = _mm_setzero_ps();
        for (int k = 0; k < 8; ++k)
            bits = _mm_or_ps(bits, x[f + k].v);
        if (!none(bits))
            return false;
    }
    __m128 bits = _mm_setzero_ps();
    for (; f < n; ++f)
        bits = _mm_or_ps(bits, x[f].v);
    return none(bits);
}

// True when every lane of n frames is finite (a zero times it is a zero): no exponent has
// all its bits set. Eight frames at a time, like allZero.
inline bool allFinite(const Vec4* x, int n) noexcept
{
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const auto infinite = [exponent](const Vec4& v) {
        return _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(v.v), exponent), exponent);
    };
    int f = 0;
    for (; f + 8 <= n; f += 8)
    {
        __m128i any = _mm_setzero_si128();
        for (int k = 0; k < 8; ++k)
            any = _mm_or_si128(any, infinite(x[f + k]));
        if (_mm_movemask_epi8(any) != 0)
            return false;
    }
    __m128i any = _mm_setzero_si128();
    for (; f < n; ++f)
        any = _mm_or_si128(any, infinite(x[f]));
    return _mm_movemask_epi8(any) == 0;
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
