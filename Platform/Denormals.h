#pragma once

// Flushes denormal floats to zero (FTZ and DAZ) for the lifetime of the object and restores
// the previous mode afterwards. Every render call runs under one.

#include <xmmintrin.h>

namespace platform
{
class ScopedNoDenormals
{
public:
    ScopedNoDenormals() noexcept : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }
    ~ScopedNoDenormals() { _mm_setcsr(saved); }
    ScopedNoDenormals(const ScopedNoDenormals&) = delete;
    ScopedNoDenormals& operator=(const ScopedNoDenormals&) = delete;

private:
    unsigned int saved;
};
} // namespace platform
