#pragma once

// The waveshaper's curves, four lanes at a time: the asymmetric soft clip (tanh(a / 2),
// shifted so that silence stays silent), the symmetric soft clip (tanh(d x)) and the hard
// clip at +-0.5, each driven by a factor d = drive x scale + 1.

#include "dsp/Vec4Math.h"
#include "Platform/Vec4.h"

namespace zelk::saturation
{
enum Curve
{
    bypass = 0,
    asymmetric = 1,
    symmetric = 2,
    hardClip = 3,
};

constexpr float hardClipBound = 0.5f;
// Drive beyond this cannot change any curve further; holding it keeps d^2 finite.
constexpr float driveLimit = 1000.0f;

// The drive scale of a curve.
inline float driveScale(int curve) noexcept
{
    switch (curve)
    {
        case asymmetric:
            return 2.0f;
        case symmetric:
            return 20.0f;
        case hardClip:
            return 15.0f;
        default:
            return 1.0f;
    }
}

// d = drive x scale + 1, the drive held to +-driveLimit.
inline Vec4 driveFactor(Vec4 drive, float scale) noexcept
{
    return vec4::clamp(drive, Vec4(-driveLimit), Vec4(driveLimit)) * scale + 1.0f;
}

// Curve C at input x with drive factor d; an unknown curve gives silence.
template <int C>
inline Vec4 shape(Vec4 x, Vec4 d) noexcept
{
    if constexpr (C == bypass)
        return x;
    else if constexpr (C == asymmetric)
        return dsp::expRatio(d * d * x * 2.8288543f - 0.7072136f) + 0.3395703f;
    else if constexpr (C == symmetric)
        return dsp::expRatio(d * x * 2.0f);
    else if constexpr (C == hardClip)
        return vec4::clamp(d * x, Vec4(-hardClipBound), Vec4(hardClipBound));
    else
        return Vec4();
}
} // namespace zelk::saturation
