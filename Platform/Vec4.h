#pragma once

// Four 32-bit float lanes computed together in one SSE register. Every engine buffer is a
// run of these; lane i of a buffer belongs to voice i (or to a stereo side after summing).

#include <cstdint>
#include <emmintrin.h>

struct alignas(16) Vec4
{
    __m128 v;

    Vec4() noexcept : v(_mm_setzero_ps()) {}
    explicit Vec4(float x) noexcept : v(_mm_set1_ps(x)) {}
    Vec4(float a, float b, float c, float d) noexcept : v(_mm_setr_ps(a, b, c, d)) {}
    Vec4(__m128 m) noexcept : v(m) {}

    static Vec4 zero() noexcept { return Vec4(_mm_setzero_ps()); }
    static Vec4 load(const float* p) noexcept { return Vec4(_mm_loadu_ps(p)); }
    void store(float* p) const noexcept { _mm_storeu_ps(p, v); }

    // GCC and Clang allow subscripting vector types directly.
    float operator[](int i) const noexcept { return v[i & 3]; }
    void set(int i, float x) noexcept { v[i & 3] = x; }

    Vec4& operator+=(Vec4 o) noexcept { v = _mm_add_ps(v, o.v); return *this; }
    Vec4& operator-=(Vec4 o) noexcept { v = _mm_sub_ps(v, o.v); return *this; }
    Vec4& operator*=(Vec4 o) noexcept { v = _mm_mul_ps(v, o.v); return *this; }
    Vec4& operator/=(Vec4 o) noexcept { v = _mm_div_ps(v, o.v); return *this; }
};

inline Vec4 operator+(Vec4 a, Vec4 b) noexcept { return _mm_add_ps(a.v, b.v); }
inline Vec4 operator-(Vec4 a, Vec4 b) noexcept { return _mm_sub_ps(a.v, b.v); }
inline Vec4 operator*(Vec4 a, Vec4 b) noexcept { return _mm_mul_ps(a.v, b.v); }
inline Vec4 operator/(Vec4 a, Vec4 b) noexcept { return _mm_div_ps(a.v, b.v); }
inline Vec4 operator-(Vec4 a) noexcept { return _mm_xor_ps(a.v, _mm_set1_ps(-0.0f)); }
inline Vec4 operator*(Vec4 a, float k) noexcept { return _mm_mul_ps(a.v, _mm_set1_ps(k)); }
inline Vec4 operator*(float k, Vec4 a) noexcept { return _mm_mul_ps(a.v, _mm_set1_ps(k)); }
inline Vec4 operator+(Vec4 a, float k) noexcept { return _mm_add_ps(a.v, _mm_set1_ps(k)); }
inline Vec4 operator-(Vec4 a, float k) noexcept { return _mm_sub_ps(a.v, _mm_set1_ps(k)); }

namespace vec4
{
inline Vec4 min(Vec4 a, Vec4 b) noexcept { return _mm_min_ps(a.v, b.v); }
inline Vec4 max(Vec4 a, Vec4 b) noexcept { return _mm_max_ps(a.v, b.v); }
inline Vec4 clamp(Vec4 x, Vec4 lo, Vec4 hi) noexcept { return min(max(x, lo), hi); }
inline Vec4 abs(Vec4 a) noexcept { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a.v); }
inline Vec4 sqrt(Vec4 a) noexcept { return _mm_sqrt_ps(a.v); }

// Comparisons give all-ones lanes where true; use them with select() or the bit operations.
inline Vec4 lessThan(Vec4 a, Vec4 b) noexcept { return _mm_cmplt_ps(a.v, b.v); }
inline Vec4 lessEqual(Vec4 a, Vec4 b) noexcept { return _mm_cmple_ps(a.v, b.v); }
inline Vec4 greaterThan(Vec4 a, Vec4 b) noexcept { return _mm_cmpgt_ps(a.v, b.v); }
inline Vec4 greaterEqual(Vec4 a, Vec4 b) noexcept { return _mm_cmpge_ps(a.v, b.v); }
inline Vec4 equal(Vec4 a, Vec4 b) noexcept { return _mm_cmpeq_ps(a.v, b.v); }
inline Vec4 notEqual(Vec4 a, Vec4 b) noexcept { return _mm_cmpneq_ps(a.v, b.v); }
inline Vec4 bitAnd(Vec4 a, Vec4 b) noexcept { return _mm_and_ps(a.v, b.v); }
inline Vec4 bitOr(Vec4 a, Vec4 b) noexcept { return _mm_or_ps(a.v, b.v); }
inline Vec4 bitAndNot(Vec4 mask, Vec4 b) noexcept { return _mm_andnot_ps(mask.v, b.v); }
inline Vec4 select(Vec4 mask, Vec4 ifTrue, Vec4 ifFalse) noexcept
{
    return _mm_or_ps(_mm_and_ps(mask.v, ifTrue.v), _mm_andnot_ps(mask.v, ifFalse.v));
}
// One bit per lane (lane 0 in bit 0) of a comparison mask.
inline int movemask(Vec4 mask) noexcept { return _mm_movemask_ps(mask.v); }
inline bool anyTrue(Vec4 mask) noexcept { return movemask(mask) != 0; }
inline bool allTrue(Vec4 mask) noexcept { return movemask(mask) == 0xF; }

// Round toward zero and toward minus infinity, valid for |x| < 2^31.
inline Vec4 trunc(Vec4 x) noexcept { return _mm_cvtepi32_ps(_mm_cvttps_epi32(x.v)); }
inline Vec4 floor(Vec4 x) noexcept
{
    const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(x.v));
    return _mm_sub_ps(t, _mm_and_ps(_mm_cmpgt_ps(t, x.v), _mm_set1_ps(1.0f)));
}
// Fractional part x - floor(x), in [0, 1).
inline Vec4 fract(Vec4 x) noexcept { return x - floor(x); }
inline Vec4 fma(Vec4 a, Vec4 b, Vec4 c) noexcept { return a * b + c; }
inline Vec4 splat(Vec4 x, int lane) noexcept { return Vec4(x[lane]); }
} // namespace vec4
