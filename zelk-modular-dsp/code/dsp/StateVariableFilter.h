#pragma once

// Trapezoidal (topology-preserving, zero-delay-feedback) state-variable filter, four lanes:
// two trapezoidal integrators around the damping k, giving the low-pass and band-pass taps of
// one frame at once; the other four responses are mixes of the input and those taps. g is
// pi x cutoff / fs (no prewarping), so the response is the bilinear transform of the
// analogue prototype at s = (1 / g) j tan(w / 2).

#include "dsp/Vec4Math.h"
#include "Platform/Vec4.h"

#include <cmath>
#include <complex>

namespace zelk
{
enum SVFMode : int
{
    svfLowPass = 0,
    svfBandPass = 1,
    svfHighPass = 2,
    svfNotch = 3,
    svfPeak = 4,
    svfAllPass = 5,
};

struct StateVariableFilter
{
    // Integrator bound: reached only when an undamped filter is driven at its resonance.
    static constexpr float stateLimit = 64.0f;

    struct Taps
    {
        Vec4 lp, bp;
    };

    // The gains of one frame at coefficient g and damping k (2 - 2 x resonance).
    struct Gains
    {
        Vec4 a1, a2, a3;
    };

    static Gains gains(Vec4 g, Vec4 k) noexcept
    {
        const Vec4 a1 = Vec4(1.0f) / (g * (g + k) + 1.0f);
        const Vec4 a2 = a1 * g;
        return { a1, a2, a2 * g };
    }

    // One frame of input x at coefficient g and damping k.
    Taps tick(Vec4 x, Vec4 g, Vec4 k) noexcept { return tick(x, gains(g, k)); }

    Taps tick(Vec4 x, const Gains& c) noexcept
    {
        const Vec4 limit(stateLimit);
        const Vec4 e = x - ic2;
        const Vec4 bp = c.a1 * ic1 + c.a2 * e;
        const Vec4 lp = ic2 + c.a2 * ic1 + c.a3 * e;
        ic1 = vec4::clamp(bp * 2.0f - ic1, -limit, limit);
        ic2 = vec4::clamp(lp * 2.0f - ic2, -limit, limit);
        return { lp, bp };
    }

    // Response Mode of input x from the frame's taps.
    template <int Mode>
    static Vec4 mix(Vec4 x, Vec4 k, const Taps& t) noexcept
    {
        if constexpr (Mode == svfLowPass)
            return t.lp;
        else if constexpr (Mode == svfBandPass)
            return t.bp;
        else if constexpr (Mode == svfHighPass)
            return x - k * t.bp - t.lp;
        else if constexpr (Mode == svfNotch)
            return x - k * t.bp;
        else if constexpr (Mode == svfPeak)
            return t.lp * 2.0f - x + k * t.bp;
        else
            return x - k * t.bp * 2.0f; // all-pass
    }

    // The transfer function of response `mode` at `hz` for a cutoff, damping and rate (for
    // displays and tests); 0 for an unknown mode.
    static std::complex<double> transfer(int mode, double hz, double cutoffHz, double k, double fs) noexcept
    {
        const double pi = 3.14159265358979323846;
        const double g = pi * cutoffHz / fs;
        const std::complex<double> s(0.0, std::tan(pi * hz / fs) / g);
        const std::complex<double> d = s * s + k * s + 1.0;
        switch (mode)
        {
            case svfLowPass: return 1.0 / d;
            case svfBandPass: return s / d;
            case svfHighPass: return s * s / d;
            case svfNotch: return (s * s + 1.0) / d;
            case svfPeak: return (1.0 - s * s) / d;
            case svfAllPass: return (s * s - k * s + 1.0) / d;
            default: return 0.0;
        }
    }

    Vec4 ic1, ic2;
};
} // namespace zelk
