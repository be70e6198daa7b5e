#pragma once

// One-pole smoothers whose rate is given for the reference rate Fref = 44100 * F and
// rescaled to the actual internal rate, so a glide takes the same time in seconds at every
// sample rate. RateSmoother smooths one value (parameters, the output gain);
// RateSmoother4 and RateSmoother4d smooth four lanes (voice expression), in single and
// double precision.

#include "graph/DspGlobals.h"
#include "graph/RelaxedAtomic.h"
#include "Platform/Vec4.h"

namespace zelk
{
// The per-frame coefficient at internal rate fs for a rate r given at the reference rate.
inline float rescaledSmootherCoefficient(float r, float referenceRate, float fs) noexcept
{
    if (r == 1.0f)
        return 1.0f;
    const float k = r * referenceRate / (1.0f - r);
    return k / (k + fs);
}

// Value is float, or RelaxedAtomic<float> where another thread sets the target (parameters).
template <typename Value>
struct BasicRateSmoother
{
    DspGlobals* dsp = nullptr;
    Value current { 0.0f };
    Value target { 0.0f };
    float rate = 0.0005f;
    float lastFs = 0.0f;
    float coeff = 0.0005f;

    BasicRateSmoother() = default;
    BasicRateSmoother(DspGlobals* globals, float rate, float value) noexcept { init(globals, rate, value); }

    void init(DspGlobals* globals, float newRate, float value) noexcept
    {
        dsp = globals;
        rate = newRate;
        coeff = newRate;
        lastFs = globals != nullptr ? globals->refRate : 0.0f;
        current = target = value;
    }

    void setRate(float newRate) noexcept
    {
        rate = newRate;
        coeff = newRate;
        lastFs = dsp != nullptr ? dsp->refRate : 0.0f;
    }

    void updateCoefficient() noexcept
    {
        if (dsp != nullptr && lastFs != dsp->fs)
        {
            coeff = rescaledSmootherCoefficient(rate, dsp->refRate, dsp->fs);
            lastFs = dsp->fs;
        }
    }

    float step() noexcept
    {
        updateCoefficient();
        return stepAtRate();
    }

    // step() for a caller that brought the coefficient up to date before a run of frames.
    float stepAtRate() noexcept
    {
        const float c = current;
        const float t = target;
        const float next = c + (t - c) * coeff;
        const float stepped = next == c ? t : next;
        current = stepped;
        return stepped;
    }

    bool isGliding() const noexcept { return current != target; }
};

using RateSmoother = BasicRateSmoother<float>;

struct RateSmoother4
{
    DspGlobals* dsp = nullptr;
    Vec4 current;
    Vec4 target;
    float rate = 0.0005f;
    float lastFs = 0.0f;
    float coeff = 0.0005f;

    void init(DspGlobals* globals, float newRate, float value) noexcept
    {
        dsp = globals;
        rate = newRate;
        coeff = newRate;
        lastFs = globals != nullptr ? globals->refRate : 0.0f;
        current = target = Vec4(value);
    }

    void updateCoefficient() noexcept
    {
        if (dsp != nullptr && lastFs != dsp->fs)
        {
            coeff = rescaledSmootherCoefficient(rate, dsp->refRate, dsp->fs);
            lastFs = dsp->fs;
        }
    }

    Vec4 step() noexcept
    {
        updateCoefficient();
        const Vec4 next = current + (target - current) * coeff;
        current = vec4::select(vec4::equal(next, current), target, next);
        return current;
    }
};

struct RateSmoother4d
{
    DspGlobals* dsp = nullptr;
    double current[4] {};
    double target[4] {};
    float rate = 0.05f;
    float lastFs = 0.0f;
    float coeff = 0.05f;

    void init(DspGlobals* globals, float newRate, double value) noexcept
    {
        dsp = globals;
        rate = newRate;
        coeff = newRate;
        lastFs = globals != nullptr ? globals->refRate : 0.0f;
        for (int i = 0; i < 4; ++i)
            current[i] = target[i] = value;
    }

    void updateCoefficient() noexcept
    {
        if (dsp != nullptr && lastFs != dsp->fs)
        {
            coeff = rescaledSmootherCoefficient(rate, dsp->refRate, dsp->fs);
            lastFs = dsp->fs;
        }
    }

    // Steps with the stored coefficient (rescaled to the current rate).
    void step() noexcept
    {
        updateCoefficient();
        stepWith(static_cast<double>(coeff));
    }

    // Steps with an explicit per-frame coefficient per lane.
    void stepWith(double a) noexcept
    {
        for (int i = 0; i < 4; ++i)
        {
            const double next = current[i] + (target[i] - current[i]) * a;
            current[i] = next == current[i] ? target[i] : next;
        }
    }
};
} // namespace zelk
