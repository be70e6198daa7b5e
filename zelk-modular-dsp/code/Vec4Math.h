#pragma once

// Four-lane forms of the shared formulas: the exponential behind the cutoff-note mapping,
// and the guards that keep non-finite or absurdly large samples out of recursive states.

#include "Platform/Vec4.h"

namespace zelk::dsp
{
// e^x per lane, relative error below 2e-7 for |x| < 87; held to 2^-126 ... 2^127 beyond
// (NaN gives 2^-126).
inline Vec4 exp(Vec4 x) noexcept
{
    // 2^t = 2^n * 2^f with n the nearest integer and |f| <= 0.5.
    const Vec4 t = vec4::clamp(x * 1.44269504f, Vec4(-126.0f), Vec4(127.0f));
    const Vec4 n = vec4::floor(t + 0.5f);
    const Vec4 f = t - n;
    Vec4 p = Vec4(1.54035304e-4f);
    p = p * f + 1.33335581e-3f;
    p = p * f + 9.61812911e-3f;
    p = p * f + 5.55041087e-2f;
    p = p * f + 2.40226507e-1f;
    p = p * f + 6.93147182e-1f;
    p = p * f + 1.0f;
    // (n + 127) << 23 is the bit pattern of 2^n; the product is exact in float.
    const Vec4 biased = (n + 127.0f) * 8388608.0f;
    const Vec4 scale = _mm_castsi128_ps(_mm_cvttps_epi32(biased.v));
    return p * scale;
}

// The cutoff-note mapping: Hz = 8.1757994 * exp(0.057762265 * note), per lane.
inline Vec4 noteToHz(Vec4 note) noexcept
{
    return exp(note * 0.057762265f) * 8.1757994f;
}

// All-ones lanes where x is neither NaN nor infinite.
inline Vec4 finiteMask(Vec4 x) noexcept
{
    return vec4::lessEqual(vec4::abs(x), Vec4(3.40282347e38f));
}

// The largest magnitude a recursive audio state accepts as input (about +120 dB).
inline constexpr float signalLimit = 1.0e6f;

// NaN and infinity become 0; finite values are held to +-limit. A filter fed through this
// keeps finite states whatever arrives at its input.
inline Vec4 guardSignal(Vec4 x, float limit = signalLimit) noexcept
{
    const Vec4 finite = vec4::bitAnd(finiteMask(x), x);
    return vec4::clamp(finite, Vec4(-limit), Vec4(limit));
}
} // namespace zelk::dsp
