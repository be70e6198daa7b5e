#pragma once

// Four-lane forms of the shared formulas: exponential and logarithm (always finite), the
// cutoff-note mapping, and the guards that keep non-finite or absurdly large samples out of
// recursive states. Plain SSE2.

#include "Platform/Vec4.h"

#include <emmintrin.h>

namespace zelk::dsp
{
// Whether two vectors hold the same bits in every lane (NaNs and signed zeros included):
// a value that is a function of its inputs alone can then be kept from the frame before.
inline bool sameBits(Vec4 a, Vec4 b) noexcept
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v))) == 0xFFFF;
}

// e^r for |r| <= ln 2 / 2, in Estrin's form (fewer dependent steps than Horner's).
inline Vec4 expReduced(Vec4 r) noexcept
{
    const Vec4 r2 = r * r;
    const Vec4 r4 = r2 * r2;
    const Vec4 a = r * 1.6666665459e-1f + 5.0000001201e-1f;
    const Vec4 b = r * 8.3334519073e-3f + 4.1665795894e-2f;
    const Vec4 c = r * 1.9875691500e-4f + 1.3981999507e-3f;
    return (a + b * r2 + c * r4) * r2 + r + 1.0f;
}

// 2^n for whole numbers n in -126 ... 127: (n + 127) << 23 is its bit pattern.
inline Vec4 powerOfTwo(Vec4 n) noexcept
{
    const Vec4 biased = (n + 127.0f) * 8388608.0f;
    return _mm_castsi128_ps(_mm_cvttps_epi32(biased.v));
}

// e^x per lane, relative error about 1e-7; at most 2^127, and 0 below e^-87.34 (where the
// result would be denormal). NaN gives 2^-126.
inline Vec4 exp(Vec4 x) noexcept
{
    const Vec4 underflow = vec4::lessThan(x, Vec4(-87.33654f));
    x = vec4::clamp(x, Vec4(-87.33654f), Vec4(88.02969f));
    // e^x = 2^n e^r with n the nearest integer to x / ln 2 and ln 2 split in two parts, so
    // that r = x - n ln 2 stays exact.
    const Vec4 n = vec4::floor(x * 1.44269504f + 0.5f);
    const Vec4 r = x - n * 0.693359375f + n * 2.12194440e-4f;
    return vec4::bitAndNot(underflow, expReduced(r) * powerOfTwo(n));
}

// 2^x per lane, relative error below 2e-7. The input is held within +-126 so the result is
// always a finite, normal number.
inline Vec4 exp2(Vec4 x) noexcept
{
    x = vec4::clamp(x, Vec4(-126.0f), Vec4(126.0f));
    const Vec4 n = vec4::floor(x + 0.5f);
    return expReduced((x - n) * 0.693147181f) * powerOfTwo(n);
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

// ln x for x > 0. Zero, negative and NaN arguments are read as the smallest normal float
// (ln = -87.34), so the result is always finite.
inline Vec4 log(Vec4 x) noexcept
{
    x = vec4::max(x, Vec4(1.17549435e-38f)); // also replaces NaN
    x = vec4::min(x, Vec4(3.40282347e+38f));
    const __m128i bits = _mm_castps_si128(x.v);
    Vec4 e(_mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(126))));
    // Mantissa in [0.5, 1), folded into [sqrt(1/2), sqrt(2)) around 1.
    Vec4 m(_mm_or_ps(_mm_and_ps(x.v, _mm_castsi128_ps(_mm_set1_epi32(0x007FFFFF))), _mm_set1_ps(0.5f)));
    const Vec4 small = vec4::lessThan(m, Vec4(0.707106781186547524f));
    e = e - vec4::bitAnd(small, Vec4(1.0f));
    m = m + vec4::bitAnd(small, m) - 1.0f;
    const Vec4 z = m * m;
    Vec4 y(7.0376836292e-2f);
    y = y * m + -1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m + -1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m + -1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m + -2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    y = y + e * -2.12194440e-4f;
    y = y - z * 0.5f;
    return m + y + e * 0.693359375f;
}

// (e^a - 1) / (e^a + 1), that is tanh(a / 2), with a held within +-88.
inline Vec4 expRatio(Vec4 a) noexcept
{
    const Vec4 e = exp(vec4::clamp(a, Vec4(-88.0f), Vec4(88.0f)));
    return (e - 1.0f) / (e + 1.0f);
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
