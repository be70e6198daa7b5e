#pragma once

// Exponential and natural logarithm over four lanes, for the modules that need one per
// frame and lane (waveshapers, decibel conversions). Polynomial forms accurate to a few
// units in the last place over the whole float range; plain SSE2.

#include "Platform/Vec4.h"

#include <emmintrin.h>

namespace vec4math
{
// e^x. Arguments are held within +-88.37 (e^88.37 is close to the largest float), so the
// result is always finite; below -87.3 it flushes to 0.
inline Vec4 exp(Vec4 x) noexcept
{
    x = vec4::clamp(x, Vec4(-88.3762626647949f), Vec4(88.3762626647949f));
    // x = n ln2 + r with |r| <= ln2 / 2; ln2 split in two for an exact n ln2.
    const Vec4 n = vec4::floor(x * 1.44269504088896341f + 0.5f);
    Vec4 r = x - n * 0.693359375f;
    r = r - n * -2.12194440e-4f;
    Vec4 y(1.9875691500e-4f);
    y = y * r + 1.3981999507e-3f;
    y = y * r + 8.3334519073e-3f;
    y = y * r + 4.1665795894e-2f;
    y = y * r + 1.6666665459e-1f;
    y = y * r + 5.0000001201e-1f;
    y = y * (r * r) + r + 1.0f;
    // 2^n from the exponent bits; n <= 127 here, n = -127 gives 0.
    const __m128i e = _mm_slli_epi32(_mm_add_epi32(_mm_cvttps_epi32(n.v), _mm_set1_epi32(127)), 23);
    const Vec4 twoToN(_mm_castsi128_ps(_mm_and_si128(e, _mm_cmpgt_epi32(e, _mm_setzero_si128()))));
    return y * twoToN;
}

// ln x for x > 0. Zero, negative and NaN arguments are read as the smallest normal float
// (ln = -87.34), so the result is always finite.
inline Vec4 log(Vec4 x) noexcept
{
    x = vec4::max(x, Vec4(1.17549435e-38f)); // also replaces NaN
    x = vec4::min(x, Vec4(3.40282347e+38f));
    const __m128i bits = _mm_castps_si128(x.v);
    Vec4 e(_mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(126))));
    // Mantissa in [0.5, 1).
    Vec4 m(_mm_or_ps(_mm_and_ps(x.v, _mm_castsi128_ps(_mm_set1_epi32(0x007FFFFF))), _mm_set1_ps(0.5f)));
    // Fold the mantissa into [sqrt(1/2), sqrt(2)) around 1.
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
} // namespace vec4math
