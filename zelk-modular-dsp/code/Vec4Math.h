#pragma once

// Four-lane forms of the shared formulas: the exponential behind the cutoff-note mapping,
// and the guards that keep non-finite or absurdly large samples out of recursive states.

#include "Platform/Vec4.h"

namespace zelk::dsp
{
// e^x per lane, relative error about 1e-7; held to 2^-126 ... 2^127 beyond (NaN gives
// 2^-126).
inline Vec4 exp(Vec4 x) noexcept
{
    x = vec4::clamp(x, Vec4(-87.33654f), Vec4(88.02969f));
    // e^x = 2^n e^r with n the nearest integer to x / ln 2 and ln 2 split in two parts, so
    // that r = x - n ln 2 stays exact.
    const Vec4 n = vec4::floor(x * 1.44269504f + 0.5f);
    const Vec4 r = x - n * 0.693359375f + n * 2.12194440e-4f;
    // The polynomial in Estrin's form: fewer dependent steps than Horner's.
    const Vec4 r2 = r * r;
    const Vec4 r4 = r2 * r2;
    const Vec4 a = r * 1.6666665459e-1f + 5.0000001201e-1f;
    const Vec4 b = r * 8.3334519073e-3f + 4.1665795894e-2f;
    const Vec4 c = r * 1.9875691500e-4f + 1.3981999507e-3f;
    const Vec4 p = (a + b * r2 + c * r4) * r2 + r + 1.0f;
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
