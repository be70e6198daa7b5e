#pragma once

// Four-stage ladder filter with nonlinear resonance feedback, four independent lanes at
// once. Each stage is a trapezoidal one-pole; the feedback from the fourth stage is solved
// without a unit delay by Steffensen iteration on the ladder's response to a guess of its
// own output. The output is tapped after stage two (or four), soft-clipped and DC-blocked.
// A slow and a fast random drift keep the cutoff of every lane moving by up to +-2 Hz, and a
// tiny noise at the input lets self-oscillation start from silence.
//
// The per-frame step is inline so that a node can pack its lanes on the fly around it.

#include "CutoffNote.h"
#include "DspGlobals.h"
#include "DspMath.h"
#include "Platform/Random.h"
#include "Platform/Vec4.h"
#include "Vec4Math.h"

#include <cstdint>

namespace zelk
{
class VCF
{
public:
    // Cutoff drift: a phase that wraps every 2 / rate seconds and picks a new random target
    // in [-1, 1) per lane, followed by a one-pole glide.
    struct DriftGenerator
    {
        Vec4 phase;
        Vec4 target;
        Vec4 smoothed;
        float rate = 0.5f;
        float coefficient = 0.99999988f;
    };

    explicit VCF(DspGlobals* dsp, uint32_t seed = platform::randomSeed()) noexcept;

    // Steps that depend on the rates only; run once per block before step().
    void beginBlock() noexcept;

    // One frame. freq 0..1 maps onto [low, high] notes, control adds 15 semitones per unit,
    // regen is the resonance (expected already clipped to its ceiling).
    inline Vec4 step(Vec4 in, Vec4 freq, Vec4 regen, Vec4 control) noexcept;

    // The kernel over n frames of separate buffers.
    void process(float low, float high, const Vec4* in, const Vec4* freq, const Vec4* regen, const Vec4* control,
                 Vec4* out, int n) noexcept;

    // The cutoff in Hz of the last frame, drift included (for tests and meters).
    Vec4 lastCutoffHz() const noexcept { return cutoffHz; }

    DspGlobals* dsp;
    float low = 17.623684f;
    float high = 141.07623f;
    int fourPole = 0; // nothing sets it: the instrument's filters are two-pole taps
    int highPass = 0;

    // Iteration passes of the last frame's feedback solve (for benchmarks and tests).
    int lastSolvePasses = 0;

private:
    static Vec4 ladder(Vec4 y, Vec4 u, Vec4 k4, Vec4 G, Vec4 s1, Vec4 s2, Vec4 s3, Vec4 s4) noexcept;
    inline Vec4 drift(DriftGenerator& d) noexcept;

    Vec4 previousOutput;
    Vec4 s1, s2, s3, s4;
    Vec4 inputDcState, outputDcState;
    Vec4 dcCoefficient;
    DriftGenerator slowDrift, fastDrift;
    uint32_t noiseSeed = 0;
    CutoffNoteCache cutoffCache;
    Vec4 cutoffHz;
    float driftStep = 0.0f; // 1 / fs
    platform::RandomGenerator random;
};

inline Vec4 VCF::ladder(Vec4 y, Vec4 u, Vec4 k4, Vec4 G, Vec4 s1, Vec4 s2, Vec4 s3, Vec4 s4) noexcept
{
    const Vec4 x1 = dsp::softClip(u - k4 * y) * 2.0f;
    const Vec4 y1 = G * (x1 - s1) + s1;
    const Vec4 y2 = G * (y1 - s2) + s2;
    const Vec4 y3 = G * (y2 - s3) + s3;
    return G * (y3 - s4) + s4;
}

inline Vec4 VCF::drift(DriftGenerator& d) noexcept
{
    d.phase += Vec4(d.rate * driftStep);
    const Vec4 wrapped = vec4::greaterThan(d.phase, Vec4(1.0f));
    const int mask = vec4::movemask(wrapped);
    if (mask != 0)
    {
        d.phase = vec4::select(wrapped, d.phase - 2.0f, d.phase);
        Vec4 candidate;
        for (int lane = 0; lane < 4; ++lane)
            if ((mask >> lane) & 1)
                candidate.set(lane, random.nextBipolar());
        d.target = vec4::select(wrapped, candidate, d.target);
    }
    d.smoothed = (d.smoothed - d.target) * d.coefficient + d.target;
    return d.smoothed;
}

inline Vec4 VCF::step(Vec4 in, Vec4 freq, Vec4 regen, Vec4 control) noexcept
{
    const Vec4 lo(low), hi(high);

    // Cutoff note: the exact ends of the control give the exact bounds.
    Vec4 base = lo + freq * (high - low);
    base = vec4::select(vec4::equal(freq, Vec4(0.0f)), lo, base);
    base = vec4::select(vec4::equal(freq, Vec4(1.0f)), hi, base);
    base = vec4::clamp(base, lo, hi);
    const Vec4 note = base - 6.0f + dsp::guardSignal(control) * 15.0f;
    const Vec4 hz = cutoffCache.toHz(note);

    const Vec4 slow = drift(slowDrift);
    const Vec4 fast = drift(fastDrift);
    cutoffHz = vec4::clamp(hz + 1.0f + slow + fast, Vec4(0.0f), Vec4(80000.0f));

    const Vec4 g = cutoffHz * dsp->piOverFs;
    const Vec4 G = g / (g + 1.0f);

    // Feedback fades out linearly below 400 Hz.
    const Vec4 r = regen;
    const Vec4 k = r * r * 0.9f * vec4::min(cutoffHz * (1.0f / 400.0f), Vec4(1.0f));
    const Vec4 k4 = k * 4.0f;

    // Input: inverted and raised with the resonance, DC-blocked, plus the tiny noise.
    const Vec4 x = -(k + 1.0f) * dsp::guardSignal(in);
    const Vec4 w = (x - inputDcState) * dcCoefficient;
    const Vec4 lp = inputDcState + w;
    inputDcState = lp + w;
    const Vec4 hp = x - lp;
    noiseSeed = noiseSeed * 1103515245u + 12345u;
    const float noise = static_cast<float>(static_cast<int32_t>(noiseSeed)) * 4.656613e-15f;
    const Vec4 u = hp * 0.5f + Vec4(noise);

    // Zero-delay feedback: Steffensen iteration per lane, from the last output. Lanes whose
    // curvature D is too small (or negative) take two plain fixed-point steps instead.
    Vec4 y = previousOutput;
    int passes = 0;
    while (passes < 8)
    {
        ++passes;
        const Vec4 ya = ladder(y, u, k4, G, s1, s2, s3, s4);
        const Vec4 yb = ladder(ya, u, k4, G, s1, s2, s3, s4);
        const Vec4 D = yb - ya * 2.0f + y;
        const Vec4 extrapolate = vec4::greaterEqual(D, Vec4(1e-15f));
        const Vec4 diff = yb - ya;
        const Vec4 next = vec4::select(extrapolate, yb - diff * diff / D, yb);
        const Vec4 moving = vec4::greaterEqual(vec4::abs(next - yb), Vec4(1e-15f));
        y = next;
        if (vec4::movemask(moving) == 0)
            break;
    }
    lastSolvePasses = passes;

    // Commit the stages with the solved feedback.
    const Vec4 x1 = dsp::softClip(u - k4 * y) * 2.0f;
    const Vec4 y1 = dsp::onePoleStep(x1, s1, G);
    Vec4 tap;
    if (highPass == 0)
    {
        const Vec4 y2 = dsp::onePoleStep(y1, s2, G);
        if (fourPole == 0)
        {
            // Stages 3 and 4 only carry the feedback.
            const Vec4 y3 = dsp::onePoleStep(y2, s3, G);
            dsp::onePoleStep(y3, s4, G);
            tap = y2;
        }
        else
        {
            const Vec4 y3 = dsp::onePoleStep(y2, s3, G);
            tap = dsp::onePoleStep(y3, s4, G);
        }
    }
    else
    {
        const Vec4 h1 = u - y1;
        const Vec4 h2 = h1 - dsp::onePoleStep(h1, s2, G);
        const Vec4 h3 = h2 - dsp::onePoleStep(h2, s3, G);
        const Vec4 h4 = h3 - dsp::onePoleStep(h3, s4, G);
        tap = fourPole == 0 ? h2 : h4;
    }
    previousOutput = tap;

    const Vec4 o = dsp::softClip(tap);
    const Vec4 wo = (o - outputDcState) * dcCoefficient;
    const Vec4 lpo = outputDcState + wo;
    outputDcState = lpo + wo;
    return o - lpo;
}
} // namespace zelk
