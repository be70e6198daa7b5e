#pragma once

// Block arithmetic over float arrays, in the shapes the engine uses (clear, fill, copy,
// scale, add, multiply-add, clip). Plain loops: the compiler vectorises them.
// Counts are in floats; a block of n lane vectors is 4n floats.

#include <cstddef>
#include <cstring>

namespace vops
{
inline void clear(float* dst, size_t n) noexcept { std::memset(dst, 0, n * sizeof(float)); }

inline void fill(float value, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = value;
}

inline void copy(const float* src, float* dst, size_t n) noexcept
{
    if (src != dst)
        std::memmove(dst, src, n * sizeof(float));
}

// dst = a + b
inline void add(const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] + b[i];
}

// dst = a + k
inline void addScalar(const float* a, float k, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] + k;
}

// dst = a * k
inline void scale(const float* a, float k, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] * k;
}

// dst = a * b
inline void multiply(const float* a, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] * b[i];
}

// dst = a * k + b
inline void multiplyAdd(const float* a, float k, const float* b, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = a[i] * k + b[i];
}

// dst = clamp(a, lo, hi)
inline void clip(const float* a, float lo, float hi, float* dst, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const float x = a[i];
        dst[i] = x < lo ? lo : (x > hi ? hi : x);
    }
}
} // namespace vops
