/*
 * Maps a control position to the gain or coefficient a node works with, clamping it through
 * unitRange first so that the formulas need no range checks of their own.
 */
#include "ParameterConverters.h"

#include "graph/Graph.h"
#include "front/Sugar.h"

#include <cmath>

namespace brevina
{
namespace
{
float unitRange(float x) noexcept
{
    if (!(x > 0.0f))
        return 0.0f; // NaN included
    return x < 1.0f ? x : 1.0f;
}

float internalRate(zelk::Sugar* sugar) noexcept
{
    constexpr float fallback = 44100.0f * 4.0f;
    if (sugar == nullptr || sugar->graph == nullptr)
        return fallback;
    const zelk::DspGlobals& globals = sugar->graph->dspGlobals;
    const float rate = globals.sampleRate * static_cast<float>(globals.factor);
    // The rate ends up in a divisor in glideDecayConstant, so a zero, negative or non-finite
    // product also takes the fallback.
    return std::isfinite(rate) && rate > 0.0f ? rate : fallback;
}
} // namespace

float levelConstant(zelk::Sugar*, float x)
{
    const float level = unitRange(x);
    return level * level;
}

float glideDecayConstant(zelk::Sugar* sugar, float x)
{
    // The exponent is ln(1000) * (x - 1): x = 0.5 gives about 0.032 s.
    const float seconds = std::exp(6.9077554f * unitRange(x) - 6.9077554f);
    // 1 - e^-y, through expm1: near 1 the plain difference keeps only a few digits of float.
    return -std::expm1(-1.0f / (seconds * internalRate(sugar)));
}

float chorusDelayHpfConstant(zelk::Sugar*, float x)
{
    const float control = unitRange(x);
    return control < 1.1754944e-38f ? 0.0f : std::sqrt(control);
}

float masterVolumeConstant(zelk::Sugar*, float x)
{
    const float v = unitRange(x);
    if (v < 0.00001f)
        return 0.0f;
    if (v >= 0.75f)
        return ((32.0f * v - 44.0f) * v + 16.0f) / 2.0f;
    // The curves meet almost exactly: at 0.75 this one gives about 0.4999, the upper one 0.5.
    // Changing either constant set alone opens a step there.
    const float a = (1.3333334f * v) * (1.3333334f * v);
    const float f = (1.820959f * v - 0.25763535f) * a + (0.27747682f - 0.06998461f * v);
    return (f * v + 0.00004437318f) / 2.0f;
}
} // namespace brevina
