#pragma once

// Zero-delay-feedback four-stage ladder filter with nonlinear resonance feedback, four
// independent lanes at once. Each stage is a trapezoidal (topology-preserving) one-pole; the
// feedback from the fourth stage is solved without a unit delay by Steffensen iteration on
// the ladder's response to a guess of its own output. The output is tapped after stage two
// (or four), soft-clipped and DC-blocked (input and output DC blockers are trapezoidal
// one-pole high-passes at 18.78 Hz).
// A slow and a fast random drift keep the cutoff of every lane moving by up to +-2 Hz, and a
// tiny noise at the input lets self-oscillation start from silence.
//
// A node packs its lanes into the four kernel lanes frame by frame while it prepares them.

#include "dsp/CutoffNoteCache.h"
#include "graph/DspGlobals.h"
#include "dsp/DspMath.h"
#include "dsp/SharedLaneRandom.h"

#include "Platform/Random.h"
#include "Platform/Vec4.h"
#include "dsp/Vec4Math.h"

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

    // The drift draws from the generator all ladders share; `noiseSeed` starts the input noise.
    explicit VCF(DspGlobals* dsp, uint32_t noiseSeed = platform::randomSeed()) noexcept;

    // A block runs in three steps: beginBlock(), prepareFrames() for frames 0 .. n - 1 (the
    // cutoff, resonance and conditioned input of each frame), then solveBlock(), the ladder
    // recursion alone. Keeping the recursion in a loop of its own keeps its dependency chain
    // short. freq 0..1 maps onto [low, high] notes, control adds 15 semitones per unit, regen
    // is the resonance (already clipped to its ceiling).
    void beginBlock() noexcept;
    // `inputs(f, in, freq, regen, control)` fills the four inputs of frame f.
    template <typename Inputs>
    inline void prepareFrames(int n, Inputs&& inputs) noexcept;
    void solveBlock(Vec4* out, int n) noexcept; // n at most DspGlobals::maxBlockFrames

    // Two two-pole ladders in series (a low-pass, then a high-pass), their recursions in one
    // loop so that the two dependency chains overlap: `second` takes `first`'s output times
    // `gain` as its input, frame by frame, exactly as if it had run on the whole block after
    // `first`. `first` is prepared with prepareFrames(), `second` with prepareControls()
    // (`controls(f, freq, regen, control)`), then solvePair() writes both outputs.
    template <typename Controls>
    inline void prepareControls(int n, Controls&& controls) noexcept;
    static bool canPair(const VCF& first, const VCF& second) noexcept;

    // A pair's inputs as two layers' buffers: layer 1's lanes 0 and 2 go to kernel lanes 0
    // and 2, layer 2's to lanes 1 and 3. preparePair() is first.prepareFrames() and
    // second.prepareControls() over them, on the chosen vector path with the same results.
    struct PairSources
    {
        const Vec4* in[2];         // the first filter's input, per layer
        const Vec4* freq[2][2];    // [filter][layer]
        const Vec4* regen[2][2];   // resonance, clipped to its filter's ceiling
        const Vec4* control[2][2];
        float ceiling[2];
    };
    static void preparePair(VCF& first, VCF& second, const PairSources& sources, int n) noexcept;
    static Vec4 packLayers(Vec4 layer1, Vec4 layer2) noexcept
    {
        return Vec4(layer1[0], layer2[0], layer1[2], layer2[2]);
    }
    static void solvePair(VCF& first, VCF& second, Vec4 gain, Vec4* firstOut, Vec4* secondOut, int n) noexcept;

    // The pair's loop runs on four lanes (SSE2, any x86-64), or on eight where the processor
    // has AVX2 (found at start-up), with the same samples either way. Tests and comparisons
    // set the path.
    enum class VectorPath
    {
        fourLanes,
        eightLanes,
    };
    static bool hasEightLanes() noexcept;
    static VectorPath defaultVectorPath() noexcept;
    // Without AVX2 every path is four lanes.
    static void setVectorPath(VectorPath path) noexcept;
    static VectorPath vectorPath() noexcept;

    // How the feedback is solved: Newton's iteration (the default, one division on each
    // step's chain) or Steffensen's. Both stop at the same residual bound, so they differ in
    // the low bits alone. Tests and comparisons set it.
    enum class FeedbackSolve
    {
        steffensen,
        newton,
    };
    static void setFeedbackSolve(FeedbackSolve solve) noexcept;
    static FeedbackSolve feedbackSolve() noexcept;

    // The kernel over n frames (any number) of separate buffers.
    void process(float low, float high, const Vec4* in, const Vec4* freq, const Vec4* regen, const Vec4* control,
                 Vec4* out, int n) noexcept;

    // The cutoff in Hz of the last prepared frame, drift included.
    Vec4 lastCutoffHz() const noexcept { return cutoffHz; }

    DspGlobals* dsp;
    float low = 17.623684f;
    float high = 141.07623f;
    int fourPole = 0; // nothing sets it: the instrument's filters are two-pole taps
    int highPass = 0;

    // Passes of the feedback solve, summed over all frames so far (for benchmarks).
    uint64_t solvePasses = 0;

    // With trackResidual set, every frame also measures how far the solved feedback is from
    // a fixed point: |F(y) - y| against the size of the terms of F(y) (tests, benchmarks).
    bool trackResidual = false;
    float worstResidual = 0.0f;     // the largest relative residual seen
    uint64_t residualFrames = 0;    // frames measured
    uint64_t framesOverTolerance = 0; // frames whose relative residual exceeded residualTolerance
    static constexpr float residualTolerance = 1e-6f;
    static constexpr int maxPasses = 8;

private:
    // Both drifts a frame on; the shared generator's two draws of frame f are taken only where
    // some lane wraps, those of the frames before skipped in closed form (`drawn` frames
    // have their draws taken or skipped).
    static inline void driftFrame(DriftGenerator& slow, DriftGenerator& fast, Vec4 slowStep, Vec4 fastStep,
                                  SharedLaneRandom::Lanes& lanes, int& drawn, int f) noexcept;
    template <bool WithInput, typename Inputs>
    inline void prepare(int n, Inputs&& inputs) noexcept;
    static inline Vec4 conditionInput(Vec4 k, Vec4 in, Vec4& dcState, uint32_t& seed, Vec4 dcG) noexcept;
    template <bool HighPass, bool FourPole, bool Track, bool Newton>
    struct Recursion;
    template <bool HighPass, bool FourPole, bool Track, bool Newton>
    void solve(Vec4* out, int n) noexcept;
    template <bool Track, bool Newton>
    static void solveSeries(VCF& first, VCF& second, Vec4 gain, Vec4* firstOut, Vec4* secondOut, int n) noexcept;
    // The eight-lane loops, in a translation unit of its own built for AVX2.
    template <bool Newton>
    static void solveSeriesEight(VCF& first, VCF& second, Vec4 gain, Vec4* firstOut, Vec4* secondOut, int n) noexcept;
    // Takes the shared generator's lanes as they stand and returns them after both filters' draws.
    static SharedLaneRandom::Lanes preparePairEight(VCF& first, VCF& second, const PairSources& sources, int n,
                                                    SharedLaneRandom::Lanes lanes) noexcept;

    // Per-frame inputs of the recursion, written by prepareFrames().
    struct Frame
    {
        Vec4 G;  // stage gain g / (1 + g)
        Vec4 k4; // feedback 4k
        Vec4 u;  // conditioned input (k itself after prepareControls())
    };
    Frame frames[DspGlobals::maxBlockFrames];

    Vec4 previousOutput; // the next frame's first guess of the feedback
    Vec4 s1, s2, s3, s4;
    Vec4 inputDcState, outputDcState;
    Vec4 dcCoefficient;
    DriftGenerator slowDrift, fastDrift;
    uint32_t noiseSeed = 0;
    CutoffNoteCache cutoffCache;
    Vec4 cutoffHz;
    float driftStep = 0.0f; // 1 / fs
    SharedLaneRandom& random;
};

inline void VCF::driftFrame(DriftGenerator& slow, DriftGenerator& fast, Vec4 slowStep, Vec4 fastStep,
                            SharedLaneRandom::Lanes& lanes, int& drawn, int f) noexcept
{
    slow.phase += slowStep;
    fast.phase += fastStep;
    const Vec4 slowWrapped = vec4::greaterThan(slow.phase, Vec4(1.0f));
    const Vec4 fastWrapped = vec4::greaterThan(fast.phase, Vec4(1.0f));
    if (vec4::anyTrue(vec4::bitOr(slowWrapped, fastWrapped)))
    {
        lanes = SharedLaneRandom::skip(lanes, static_cast<uint32_t>(2 * (f - drawn)));
        Vec4 slowDraw, fastDraw;
        SharedLaneRandom::drawTwo(lanes, slowDraw, fastDraw);
        drawn = f + 1;
        slow.target = vec4::select(slowWrapped, slowDraw, slow.target);
        fast.target = vec4::select(fastWrapped, fastDraw, fast.target);
    }
    slow.phase = vec4::select(slowWrapped, slow.phase - 2.0f, slow.phase);
    fast.phase = vec4::select(fastWrapped, fast.phase - 2.0f, fast.phase);
    slow.smoothed = (slow.smoothed - slow.target) * slow.coefficient + slow.target;
    fast.smoothed = (fast.smoothed - fast.target) * fast.coefficient + fast.target;
}

inline Vec4 VCF::conditionInput(Vec4 k, Vec4 in, Vec4& dcState, uint32_t& seed, Vec4 dcG) noexcept
{
    // Inverted and raised with the resonance, DC-blocked, plus the tiny noise.
    const Vec4 x = -(k + 1.0f) * dsp::guardSignal(in);
    const Vec4 w = (x - dcState) * dcG;
    const Vec4 lp = dcState + w;
    dcState = lp + w;
    const Vec4 hp = x - lp;
    seed = seed * 1103515245u + 12345u;
    const float noise = static_cast<float>(static_cast<int32_t>(seed)) * 4.656613e-15f;
    return hp * 0.5f + Vec4(noise);
}

template <typename Inputs>
inline void VCF::prepareFrames(int n, Inputs&& inputs) noexcept
{
    prepare<true>(n, inputs);
}

template <typename Controls>
inline void VCF::prepareControls(int n, Controls&& controls) noexcept
{
    prepare<false>(n, controls);
}

template <bool WithInput, typename Inputs>
inline void VCF::prepare(int n, Inputs&& inputs) noexcept
{
    n = n < DspGlobals::maxBlockFrames ? n : DspGlobals::maxBlockFrames;
    const Vec4 lo(low), hi(high);
    const float span = high - low;
    const float piOverFs = dsp->piOverFs;
    const Vec4 dcG = dcCoefficient;

    // The running state lives in locals for the loop: the input buffers might alias members.
    DriftGenerator slow = slowDrift, fast = fastDrift;
    const Vec4 slowStep(slow.rate * driftStep), fastStep(fast.rate * driftStep);
    SharedLaneRandom::Lanes lanes = random.take();
    CutoffNoteCache cache = cutoffCache;
    Vec4 dcState = inputDcState;
    uint32_t seed = noiseSeed;
    Vec4 hzDrifted = cutoffHz;
    int drawn = 0;

    for (int f = 0; f < n; ++f)
    {
        Vec4 in, freq, regen, control;
        if constexpr (WithInput)
            inputs(f, in, freq, regen, control);
        else
            inputs(f, freq, regen, control);

        // Cutoff note: the exact ends of the control give the exact bounds.
        Vec4 base = lo + freq * span;
        base = vec4::select(vec4::equal(freq, Vec4(0.0f)), lo, base);
        base = vec4::select(vec4::equal(freq, Vec4(1.0f)), hi, base);
        base = vec4::clamp(base, lo, hi);
        const Vec4 note = base - 6.0f + dsp::guardSignal(control) * 15.0f;
        const Vec4 hz = cache.toHz(note);

        // The shared generator advances by two draws on every frame, taken or not.
        driftFrame(slow, fast, slowStep, fastStep, lanes, drawn, f);
        hzDrifted = vec4::clamp(hz + 1.0f + slow.smoothed + fast.smoothed, Vec4(0.0f), Vec4(80000.0f));

        const Vec4 g = hzDrifted * piOverFs;
        Frame& frame = frames[f];
        frame.G = g / (g + 1.0f);

        // Feedback fades out linearly below 400 Hz.
        const Vec4 k = regen * regen * 0.9f * vec4::min(hzDrifted * (1.0f / 400.0f), Vec4(1.0f));
        frame.k4 = k * 4.0f;

        if constexpr (WithInput)
            frame.u = conditionInput(k, in, dcState, seed, dcG);
        else
            frame.u = k;
    }
    random.give(SharedLaneRandom::skip(lanes, static_cast<uint32_t>(2 * (n - drawn))));

    slowDrift = slow;
    fastDrift = fast;
    cutoffCache = cache;
    inputDcState = dcState;
    noiseSeed = seed;
    cutoffHz = hzDrifted;
}
} // namespace zelk
