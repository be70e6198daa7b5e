#pragma once

// Small formulas that several sound modules share.

#include "Platform/Vec4.h"

#include <cmath>

namespace zelk::dsp
{
// Filter controls map 0..1 onto a range of MIDI notes; a note sounds at this many Hz.
inline float noteToHz(float note) noexcept
{
    return 8.1757994f * std::exp(0.057762265f * note);
}

// Soft clip: x / (1 + 0.32 x^2) after clamping x to +-1.767767 (bounded to about +-1).
inline float softClip(float x) noexcept
{
    x = x < -1.767767f ? -1.767767f : (x > 1.767767f ? 1.767767f : x);
    return x / (1.0f + 0.32f * x * x);
}

inline Vec4 softClip(Vec4 x) noexcept
{
    x = vec4::clamp(x, Vec4(-1.767767f), Vec4(1.767767f));
    return x / (Vec4(1.0f) + x * x * 0.32f);
}

// Coefficient G of the one-pole form for a cutoff in Hz at internal rate fs:
// g = (pi / fs) * Hz, G = g / (1 + g).
inline float onePoleCoefficient(float hz, float piOverFs) noexcept
{
    const float g = piOverFs * hz;
    return g / (1.0f + g);
}

// One step of the one-pole low-pass (trapezoidal form): v = (x - s) * G, y = s + v,
// s <- y + v. The high-pass output is x - y.
inline float onePoleStep(float x, float& s, float G) noexcept
{
    const float v = (x - s) * G;
    const float y = s + v;
    s = y + v;
    return y;
}

inline Vec4 onePoleStep(Vec4 x, Vec4& s, Vec4 G) noexcept
{
    const Vec4 v = (x - s) * G;
    const Vec4 y = s + v;
    s = y + v;
    return y;
}
} // namespace zelk::dsp
