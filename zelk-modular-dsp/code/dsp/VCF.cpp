#include "dsp/VCF.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>

namespace zelk
{
VCF::VCF(DspGlobals* globals, uint32_t seed) noexcept
    : dsp(globals), noiseSeed(seed), random(sharedGenerator(SharedGenerator::ladderFilter))
{
    slowDrift.phase = random.next();
    fastDrift.phase = random.next();
}

void VCF::beginBlock() noexcept
{
    // Both DC blockers sit at 18.78 Hz (MIDI note 14.4).
    const float w = 59.00871f * dsp->invFs;
    dcCoefficient = Vec4(w / (1.0f + w));

    // The drift glides are timed at the host rate although they step per internal frame.
    const float hostRate = dsp->sampleRate > 0.0f ? dsp->sampleRate : 44100.0f;
    slowDrift.rate = 1.0f;
    slowDrift.coefficient = std::exp(-1.0001f / hostRate);
    fastDrift.rate = 90.0f;
    fastDrift.coefficient = std::exp(-12.700026f / hostRate);
    driftStep = dsp->invFs;
}

// The recursion of one filter, frame by frame, with its state in locals (the recursion is one
// long dependency chain).
template <bool HighPass, bool FourPole, bool Track, bool Newton>
struct VCF::Recursion
{
    VCF& filter;
    Vec4 y0, z1, z2, z3, z4, dcOut;
    const Vec4 dcG;
    uint64_t passesTotal = 0;

    explicit Recursion(VCF& f) noexcept
        : filter(f), y0(f.previousOutput), z1(f.s1), z2(f.s2), z3(f.s3), z4(f.s4), dcOut(f.outputDcState),
          dcG(f.dcCoefficient)
    {
    }

    // One frame of the recursion; returns the tap.
    [[gnu::always_inline]] inline Vec4 step(Vec4 G, Vec4 k4, Vec4 u) noexcept
    {
        const Vec4 one(1.0f), tiny(1e-15f), floor(1e-9f), tolerance(residualTolerance);

        // The four one-poles on the current states, collapsed: for an input x1 the fourth
        // stage gives G^4 x1 + (1 - G)(G^3 s1 + G^2 s2 + G s3 + s4).
        const Vec4 G2 = G * G;
        const Vec4 G4 = G2 * G2;
        const Vec4 rest = (one - G) * (((z1 * G + z2) * G + z3) * G + z4);

        // Zero-delay feedback: the fixed point of F(y) = G^4 drive(y) + rest. The solve ends
        // when every lane's residual |F(y) - y| is within the tolerance of the terms of F(y).
        Vec4 y = y0;
        Vec4 x1;
        int passes = 0;
        if constexpr (Newton)
        {
            // Newton's iteration from the last frame's solution. With c the clipped drive
            // input and d = 1 + 0.32 c^2, drive(y) = 2c / d and its slope is
            // -2 k4 (1 - 0.32 c^2) / d^2. The residual times d, r d = 2 G^4 c + (rest - y) d,
            // needs no division, so the step (F(y) - y) / (1 - F'(y)) becomes
            // r d d / (d^2 + 2 G^4 k4 (1 - 0.32 c^2)): one division on the chain from y to
            // the next y, the drive's own beside it.
            const Vec4 gain = G4 * 2.0f;
            const Vec4 slope = gain * k4;
            Vec4 c, c2, d, rd;
            const auto point = [&](Vec4 at) {
                c = vec4::clamp(u - k4 * at, Vec4(-1.767767f), Vec4(1.767767f));
                c2 = c * c;
                d = one + c2 * 0.32f;
                rd = c * gain + (rest - at) * d;
            };
            // The first guess is taken by r d against the terms of F times d, with half the
            // tolerance so that the residual measured after the division is within it.
            point(y);
            const Vec4 guessBound = vec4::max(vec4::max(vec4::abs(c * gain), vec4::abs(rest) * d), floor * d)
                                  * (residualTolerance * 0.5f);
            bool far = vec4::movemask(vec4::greaterThan(vec4::abs(rd), guessBound)) != 0;
            if (!far)
                x1 = c / d * 2.0f;
            while (far && passes < maxPasses)
            {
                ++passes;
                y = y + rd * d / (d * d + slope * (one - c2 * 0.32f));
                point(y);
                x1 = c / d * 2.0f;
                const Vec4 fed = G4 * x1;
                const Vec4 bound = vec4::max(vec4::max(vec4::abs(fed), vec4::abs(rest)), floor) * tolerance;
                far = vec4::movemask(vec4::greaterThan(vec4::abs(fed + rest - y), bound)) != 0;
            }
        }
        else
        {
            // Steffensen (Aitken) iteration per lane, from the last output, on F(y). Lanes
            // whose curvature D is too small for the extrapolation take a plain fixed-point
            // step. The correction alone says nothing where no lane extrapolates.
            const auto drive = [&](Vec4 at) { return dsp::softClip(u - k4 * at) * 2.0f; };
            x1 = drive(y);
            Vec4 ya = G4 * x1 + rest;
            while (passes < maxPasses)
            {
                ++passes;
                const Vec4 yb = G4 * drive(ya) + rest;
                const Vec4 D = yb - ya * 2.0f + y;
                const Vec4 extrapolate = vec4::greaterEqual(vec4::abs(D), tiny);
                const Vec4 diff = yb - ya;
                y = vec4::select(extrapolate, yb - diff * diff / D, yb);
                x1 = drive(y);
                const Vec4 fed = G4 * x1;
                ya = fed + rest;
                const Vec4 bound = vec4::max(vec4::max(vec4::abs(fed), vec4::abs(rest)), floor) * tolerance;
                if (vec4::movemask(vec4::greaterThan(vec4::abs(ya - y), bound)) == 0)
                    break;
            }
        }
        passesTotal += static_cast<uint64_t>(passes);

        if constexpr (Track)
        {
            // Relative to the larger term of F(y), with a floor for silence.
            const Vec4 fed = G4 * x1;
            const Vec4 residual = vec4::abs(fed + rest - y);
            const Vec4 scale = vec4::max(vec4::max(vec4::abs(fed), vec4::abs(rest)), floor);
            const Vec4 relative = residual / scale;
            const float worst = std::max(std::max(relative[0], relative[1]), std::max(relative[2], relative[3]));
            filter.worstResidual = std::max(filter.worstResidual, worst);
            ++filter.residualFrames;
            if (worst > residualTolerance)
                ++filter.framesOverTolerance;
        }

        // Commit the stages with the solved feedback (x1 is the drive of the final y).
        const Vec4 y1 = dsp::onePoleStep(x1, z1, G);
        Vec4 tap;
        if constexpr (!HighPass)
        {
            const Vec4 y2 = dsp::onePoleStep(y1, z2, G);
            const Vec4 y3 = dsp::onePoleStep(y2, z3, G);
            const Vec4 y4 = dsp::onePoleStep(y3, z4, G);
            tap = FourPole ? y4 : y2; // stages 3 and 4 carry the feedback in any case
        }
        else
        {
            // The feedback solve above still treats the stages as the low-pass cascade.
            const Vec4 h1 = u - y1;
            const Vec4 h2 = h1 - dsp::onePoleStep(h1, z2, G);
            const Vec4 h3 = h2 - dsp::onePoleStep(h2, z3, G);
            const Vec4 h4 = h3 - dsp::onePoleStep(h3, z4, G);
            tap = FourPole ? h4 : h2;
        }
        // The next frame's first guess: Newton's the solved feedback, Steffensen's the tap.
        y0 = Newton ? y : tap;
        return tap;
    }

    // The output stage of a tap: soft clip and DC blocker, outside the recursion's chain.
    [[gnu::always_inline]] inline Vec4 output(Vec4 tap) noexcept
    {
        const Vec4 o = dsp::softClip(tap);
        const Vec4 w = (o - dcOut) * dcG;
        const Vec4 lp = dcOut + w;
        dcOut = lp + w;
        return o - lp;
    }

    void finish() noexcept
    {
        filter.previousOutput = y0;
        filter.s1 = z1;
        filter.s2 = z2;
        filter.s3 = z3;
        filter.s4 = z4;
        filter.outputDcState = dcOut;
        filter.solvePasses += passesTotal;
    }
};

template <bool HighPass, bool FourPole, bool Track, bool Newton>
void VCF::solve(Vec4* out, int n) noexcept
{
    Recursion<HighPass, FourPole, Track, Newton> recursion(*this);
    for (int f = 0; f < n; ++f)
        out[f] = recursion.output(recursion.step(frames[f].G, frames[f].k4, frames[f].u));
    recursion.finish();
}

template <bool Track, bool Newton>
void VCF::solveSeries(VCF& first, VCF& second, Vec4 gain, Vec4* firstOut, Vec4* secondOut, int n) noexcept
{
    Recursion<false, false, Track, Newton> a(first);
    Recursion<true, false, Track, Newton> b(second);
    Vec4 dcState = second.inputDcState;
    uint32_t seed = second.noiseSeed;
    const Vec4 dcG = second.dcCoefficient;
    // Skewed by a frame: the second filter's frame f - 1 and the first's frame f do not
    // depend on each other, so the processor can run both chains at once.
    // The second filter's output stage runs in a pass of its own, which leaves the loop
    // enough registers for both recursions.
    auto second_ = [&](int f, Vec4 y) {
        const Frame& next = second.frames[f];
        const Vec4 u = conditionInput(next.u, y * gain, dcState, seed, dcG);
        secondOut[f] = b.step(next.G, next.k4, u);
    };
    Vec4 previous;
    for (int f = 0; f < n; ++f)
    {
        const Vec4 y = a.output(a.step(first.frames[f].G, first.frames[f].k4, first.frames[f].u));
        firstOut[f] = y;
        if (f > 0)
            second_(f - 1, previous);
        previous = y;
    }
    if (n > 0)
        second_(n - 1, previous);
    for (int f = 0; f < n; ++f)
        secondOut[f] = b.output(secondOut[f]);
    a.finish();
    b.finish();
    second.inputDcState = dcState;
    second.noiseSeed = seed;
}

bool VCF::canPair(const VCF& first, const VCF& second) noexcept
{
    return first.highPass == 0 && second.highPass != 0 && first.fourPole == 0 && second.fourPole == 0
        && first.trackResidual == second.trackResidual;
}

namespace
{
bool detectEightLanes() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

const bool eightLanesHere = detectEightLanes();
std::atomic<int> chosenPath { static_cast<int>(VCF::defaultVectorPath()) };
std::atomic<int> chosenSolve { static_cast<int>(VCF::FeedbackSolve::newton) };
} // namespace

bool VCF::hasEightLanes() noexcept
{
    return eightLanesHere;
}

VCF::VectorPath VCF::defaultVectorPath() noexcept
{
    return eightLanesHere ? VectorPath::eightLanes : VectorPath::fourLanes;
}

void VCF::setVectorPath(VectorPath path) noexcept
{
    chosenPath.store(static_cast<int>(eightLanesHere ? path : VectorPath::fourLanes), std::memory_order_relaxed);
}

VCF::VectorPath VCF::vectorPath() noexcept
{
    return static_cast<VectorPath>(chosenPath.load(std::memory_order_relaxed));
}

void VCF::setFeedbackSolve(FeedbackSolve solve) noexcept
{
    chosenSolve.store(static_cast<int>(solve), std::memory_order_relaxed);
}

VCF::FeedbackSolve VCF::feedbackSolve() noexcept
{
    return static_cast<FeedbackSolve>(chosenSolve.load(std::memory_order_relaxed));
}

void VCF::preparePair(VCF& first, VCF& second, const PairSources& s, int n) noexcept
{
    if (vectorPath() == VectorPath::eightLanes)
    {
        // Both filters draw from the one generator, the first all its frames' draws before the second.
        SharedLaneRandom& random = first.random;
        random.give(preparePairEight(first, second, s, std::min(n, DspGlobals::maxBlockFrames), random.take()));
        return;
    }
    const Vec4 zero;
    const auto controls = [&](int filter, int f, Vec4& freq, Vec4& regen, Vec4& control) {
        freq = packLayers(s.freq[filter][0][f], s.freq[filter][1][f]);
        regen = vec4::clamp(packLayers(s.regen[filter][0][f], s.regen[filter][1][f]), zero, Vec4(s.ceiling[filter]));
        control = packLayers(s.control[filter][0][f], s.control[filter][1][f]);
    };
    first.prepareFrames(n, [&](int f, Vec4& in, Vec4& freq, Vec4& regen, Vec4& control) {
        in = packLayers(s.in[0][f], s.in[1][f]);
        controls(0, f, freq, regen, control);
    });
    second.prepareControls(n, [&](int f, Vec4& freq, Vec4& regen, Vec4& control) { controls(1, f, freq, regen, control); });
}

namespace
{
// Calls f with the flag as a compile-time constant.
template <typename F>
inline void withFlag(bool flag, F&& f)
{
    if (flag)
        f(std::true_type {});
    else
        f(std::false_type {});
}
} // namespace

void VCF::solvePair(VCF& first, VCF& second, Vec4 gain, Vec4* firstOut, Vec4* secondOut, int n) noexcept
{
    n = std::min(n, DspGlobals::maxBlockFrames);
    const bool newton = feedbackSolve() == FeedbackSolve::newton;
    if (first.trackResidual)
    {
        // The residual is measured on the four-lane loop alone.
        withFlag(newton, [&](auto nt) { solveSeries<true, nt.value>(first, second, gain, firstOut, secondOut, n); });
        return;
    }
    if (vectorPath() == VectorPath::eightLanes)
        withFlag(newton, [&](auto nt) { solveSeriesEight<nt.value>(first, second, gain, firstOut, secondOut, n); });
    else
        withFlag(newton, [&](auto nt) { solveSeries<false, nt.value>(first, second, gain, firstOut, secondOut, n); });
}

void VCF::solveBlock(Vec4* out, int n) noexcept
{
    n = std::min(n, DspGlobals::maxBlockFrames);
    withFlag(highPass != 0, [&](auto hp) {
        withFlag(fourPole != 0, [&](auto fp) {
            withFlag(trackResidual, [&](auto tr) {
                withFlag(feedbackSolve() == FeedbackSolve::newton,
                         [&](auto nt) { solve<hp.value, fp.value, tr.value, nt.value>(out, n); });
            });
        });
    });
}

void VCF::process(float lowNote, float highNote, const Vec4* in, const Vec4* freq, const Vec4* regen,
                  const Vec4* control, Vec4* out, int n) noexcept
{
    low = lowNote;
    high = highNote;
    beginBlock();
    // The per-frame inputs hold one sub-block: longer runs go in sub-block chunks.
    for (int start = 0; start < n; start += DspGlobals::maxBlockFrames)
    {
        const int count = std::min(n - start, DspGlobals::maxBlockFrames);
        prepareFrames(count, [&](int f, Vec4& x, Vec4& cutoff, Vec4& resonance, Vec4& modulation) {
            x = in[start + f];
            cutoff = freq[start + f];
            resonance = regen[start + f];
            modulation = control[start + f];
        });
        solveBlock(out + start, count);
    }
}
} // namespace zelk
