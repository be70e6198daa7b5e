#pragma once

// Reading control values safely: modulation may push a control anywhere, including to
// values that do not fit an integer or are not numbers at all.

#include <cmath>

namespace zelk::control
{
// The control truncated towards zero, or `fallback` when it is not a finite value within
// the int range.
inline int truncToInt(float x, int fallback) noexcept
{
    return (x > -2147483520.0f && x < 2147483520.0f) ? static_cast<int>(x) : fallback;
}

// x, or `fallback` when x is NaN or infinite.
inline float finiteOr(float x, float fallback) noexcept
{
    return std::isfinite(x) ? x : fallback;
}

// x held within [lo, hi]; NaN reads as lo.
inline float clampTo(float x, float lo, float hi) noexcept
{
    return x > lo ? (x < hi ? x : hi) : lo;
}
} // namespace zelk::control
