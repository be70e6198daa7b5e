#pragma once

// Four-lane helpers that modules share beyond the basic Vec4 operations: a fast
// exponential and the lane moves that pair voice lanes 0/1 with lanes 2/3.

#include "Platform/Vec4.h"

#include <emmintrin.h>

namespace zelk::vecmath
{
// 2^x for every lane, relative error below 2e-7. The input is held within +-126 so the
// result is always a finite, normal number.
inline Vec4 exp2(Vec4 x) noexcept
{
    x = vec4::clamp(x, Vec4(-126.0f), Vec4(126.0f));
    const Vec4 n = vec4::floor(x + Vec4(0.5f));
    const Vec4 f = x - n; // -0.5 .. 0.5
    // Taylor series of e^(f ln 2); the seventh term is below 2e-7 on this interval.
    Vec4 p(1.5252734e-5f);
    p = p * f + Vec4(1.5403530e-4f);
    p = p * f + Vec4(1.3333558e-3f);
    p = p * f + Vec4(9.6181291e-3f);
    p = p * f + Vec4(5.5504109e-2f);
    p = p * f + Vec4(2.4022651e-1f);
    p = p * f + Vec4(6.9314718e-1f);
    p = p * f + Vec4(1.0f);
    const __m128i exponent = _mm_slli_epi32(_mm_add_epi32(_mm_cvttps_epi32(n.v), _mm_set1_epi32(127)), 23);
    return p * Vec4(_mm_castsi128_ps(exponent));
}

// 1 / x from the hardware estimate refined by one Newton-Raphson step (about 23 bits).
// x must be finite and non-zero.
inline Vec4 reciprocal(Vec4 x) noexcept
{
    const Vec4 r = _mm_rcp_ps(x.v);
    return r * (Vec4(2.0f) - x * r);
}

// (a0, a1, a0, a1): the values of voices 1 and 2 for both oscillator pairs.
inline Vec4 duplicateLow(Vec4 a) noexcept
{
    return _mm_movelh_ps(a.v, a.v);
}

// (0, 0, a0, a1): lanes 0 and 1 moved up into lanes 2 and 3.
inline Vec4 lowToHigh(Vec4 a) noexcept
{
    return _mm_movelh_ps(_mm_setzero_ps(), a.v);
}

// Fractional part of any lane value, in [0, 1); NaN and huge values give a finite result.
inline Vec4 safeFract(Vec4 x) noexcept
{
    x = vec4::clamp(x, Vec4(-8388608.0f), Vec4(8388608.0f));
    const Vec4 f = vec4::fract(x);
    // A tiny negative x rounds to exactly 1.
    return vec4::select(vec4::lessThan(f, Vec4(1.0f)), f, Vec4(0.0f));
}
} // namespace zelk::vecmath
