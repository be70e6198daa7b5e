// The series pair's loop on eight lanes: the first ladder's frame f in the low four, the
// second's frame f - 2 in the high four. Two frames apart, the second's input (the first's
// output two frames back) is ready a whole frame before it is needed, so one frame's work
// does not wait for the other's.
//
// Built for AVX2 alone (no FMA). Everything here has internal linkage and uses the intrinsics
// alone, so no code built for AVX2 can stand in for an inline function that the four-lane
// build shares. Every lane computes the same operations in the same order as the four-lane
// recursion, so the samples are the same.

#include "dsp/VCF.h"

#include <immintrin.h>

namespace zelk
{
namespace
{
using V8 = __m256;
using V4 = __m128;

inline V8 set8(float x) noexcept { return _mm256_set1_ps(x); }
inline V8 add(V8 a, V8 b) noexcept { return _mm256_add_ps(a, b); }
inline V8 sub(V8 a, V8 b) noexcept { return _mm256_sub_ps(a, b); }
inline V8 mul(V8 a, V8 b) noexcept { return _mm256_mul_ps(a, b); }
inline V8 abs8(V8 a) noexcept { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
inline V8 blend(V8 ifFalse, V8 ifTrue, V8 mask) noexcept { return _mm256_blendv_ps(ifFalse, ifTrue, mask); }

inline V8 mulAdd(V8 a, V8 b, V8 c) noexcept { return add(mul(a, b), c); }
inline V8 subMul(V8 c, V8 a, V8 b) noexcept { return sub(c, mul(a, b)); }

inline V8 softClip8(V8 x) noexcept
{
    x = _mm256_min_ps(_mm256_max_ps(x, set8(-1.767767f)), set8(1.767767f));
    return _mm256_div_ps(x, add(set8(1.0f), mul(mul(x, x), set8(0.32f))));
}

inline V8 onePole8(V8 x, V8& s, V8 G) noexcept
{
    const V8 v = mul(sub(x, s), G);
    const V8 y = add(s, v);
    s = add(y, v);
    return y;
}

inline V4 softClip4(V4 x) noexcept
{
    x = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-1.767767f)), _mm_set1_ps(1.767767f));
    return _mm_div_ps(x, _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_mul_ps(x, x), _mm_set1_ps(0.32f))));
}

// The output stage of a tap: soft clip and DC blocker.
inline V4 outputStage(V4 tap, V4& dcOut, V4 dcG) noexcept
{
    const V4 o = softClip4(tap);
    const V4 w = _mm_mul_ps(_mm_sub_ps(o, dcOut), dcG);
    const V4 lp = _mm_add_ps(dcOut, w);
    dcOut = _mm_add_ps(lp, w);
    return _mm_sub_ps(o, lp);
}

// NaN and infinity to 0, finite values held to +-1e6.
inline V4 guard4(V4 x) noexcept
{
    const V4 absX = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    const V4 finite = _mm_and_ps(_mm_cmple_ps(absX, _mm_set1_ps(3.40282347e38f)), x);
    return _mm_min_ps(_mm_max_ps(finite, _mm_set1_ps(-1.0e6f)), _mm_set1_ps(1.0e6f));
}

// The second ladder's conditioned input: inverted and raised with the resonance k,
// DC-blocked, plus the tiny noise.
inline V4 conditionInput4(V4 k, V4 in, V4& dcState, uint32_t& seed, V4 dcG) noexcept
{
    const V4 negK = _mm_xor_ps(_mm_add_ps(k, _mm_set1_ps(1.0f)), _mm_set1_ps(-0.0f));
    const V4 x = _mm_mul_ps(negK, guard4(in));
    const V4 w = _mm_mul_ps(_mm_sub_ps(x, dcState), dcG);
    const V4 lp = _mm_add_ps(dcState, w);
    dcState = _mm_add_ps(lp, w);
    const V4 hp = _mm_sub_ps(x, lp);
    seed = seed * 1103515245u + 12345u;
    const float noise = static_cast<float>(static_cast<int32_t>(seed)) * 4.656613e-15f;
    return _mm_add_ps(_mm_mul_ps(hp, _mm_set1_ps(0.5f)), _mm_set1_ps(noise));
}

inline V8 join(V4 low, V4 high) noexcept { return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1); }
inline V4 lowHalf(V8 x) noexcept { return _mm256_castps256_ps128(x); }
inline V4 highHalf(V8 x) noexcept { return _mm256_extractf128_ps(x, 1); }

// All-ones in the halves whose bit is set in `halves` (bit 0 the low four lanes).
inline V8 halvesMask(int halves) noexcept
{
    const V4 low = (halves & 1) != 0 ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_setzero_ps();
    const V4 high = (halves & 2) != 0 ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_setzero_ps();
    return join(low, high);
}

// The halves in `active` of `from` into `to`.
inline void adopt(int active, V8& to, V8 from) noexcept
{
    to = active == 3 ? from : blend(to, from, halvesMask(active));
}

// Frames with work in both halves, and frames near either end with work in one.
struct Both
{
    static constexpr bool value = true;
};
struct Edge
{
    static constexpr bool value = false;
};

// Both recursions' states, the low half the first ladder's, the high half the second's.
template <bool Newton>
struct PairState
{
    V8 y0, z1, z2, z3, z4;
    V8 highPass; // all-ones in the high half: the second ladder taps high-pass stages
    uint64_t passes[2] = { 0, 0 };

    // One frame of both recursions for the halves in `halves`; a half left out keeps its state.
    template <bool BothHalves>
    [[gnu::always_inline]] inline V8 step(V8 G, V8 k4, V8 u, int halves) noexcept
    {
        const V8 one = set8(1.0f), tiny = set8(1e-15f), floor = set8(1e-9f), tolerance = set8(VCF::residualTolerance);
        const V8 two = set8(2.0f);

        const V8 G2 = mul(G, G);
        const V8 G4 = mul(G2, G2);
        const V8 rest = mul(sub(one, G), mulAdd(mulAdd(mulAdd(z1, G, z2), G, z3), G, z4));

        // Each half stops on its own, and a half that has stopped keeps the values it
        // stopped with.
        V8 y = y0;
        V8 x1 = _mm256_setzero_ps();
        int active = halves;
        int passCount = 0;
        const auto countPass = [&] {
            ++passCount;
            passes[0] += static_cast<uint64_t>(active & 1);
            passes[1] += static_cast<uint64_t>(active >> 1);
        };
        // The halves whose residual |F(y) - y| is beyond the tolerance of the terms of F(y).
        const auto farHalves = [&](V8 fed, V8 at) {
            const V8 bound = mul(_mm256_max_ps(_mm256_max_ps(abs8(fed), abs8(rest)), floor), tolerance);
            const int far = _mm256_movemask_ps(_mm256_cmp_ps(abs8(sub(add(fed, rest), at)), bound, _CMP_GT_OS));
            return ((far & 0x0F) != 0 ? 1 : 0) | ((far & 0xF0) != 0 ? 2 : 0);
        };
        if constexpr (Newton)
        {
            // Newton's iteration, as in the four-lane solve.
            const V8 gain = mul(G4, two);
            const V8 slope = mul(gain, k4);
            const V8 curve = set8(0.32f);
            V8 c, c2, d, rd;
            const auto point = [&](V8 at, V8& cAt, V8& c2At, V8& dAt, V8& rdAt) {
                cAt = _mm256_min_ps(_mm256_max_ps(subMul(u, k4, at), set8(-1.767767f)), set8(1.767767f));
                c2At = mul(cAt, cAt);
                dAt = add(one, mul(c2At, curve));
                rdAt = add(mul(cAt, gain), mul(sub(rest, at), dAt));
            };
            point(y, c, c2, d, rd);
            const V8 guessBound = mul(_mm256_max_ps(_mm256_max_ps(abs8(mul(c, gain)), mul(abs8(rest), d)), mul(floor, d)),
                                      set8(VCF::residualTolerance * 0.5f));
            const int far = _mm256_movemask_ps(_mm256_cmp_ps(abs8(rd), guessBound, _CMP_GT_OS));
            active &= ((far & 0x0F) != 0 ? 1 : 0) | ((far & 0xF0) != 0 ? 2 : 0);
            if (active != halves)
                x1 = mul(_mm256_div_ps(c, d), two);
            while (active != 0 && passCount < VCF::maxPasses)
            {
                countPass();
                const V8 yNext = add(y, _mm256_div_ps(mul(rd, d), add(mul(d, d), mul(slope, sub(one, mul(c2, curve))))));
                V8 cNext, c2Next, dNext, rdNext;
                point(yNext, cNext, c2Next, dNext, rdNext);
                const V8 x1Next = mul(_mm256_div_ps(cNext, dNext), two);
                const V8 fed = mul(G4, x1Next);
                adopt(active, y, yNext);
                adopt(active, x1, x1Next);
                adopt(active, c, cNext);
                adopt(active, c2, c2Next);
                adopt(active, d, dNext);
                adopt(active, rd, rdNext);
                active &= farHalves(fed, y);
            }
        }
        else
        {
            // Steffensen iteration, as in the four-lane solve.
            const auto drive = [&](V8 at) { return mul(softClip8(subMul(u, k4, at)), two); };
            x1 = drive(y);
            V8 ya = mulAdd(G4, x1, rest);
            while (active != 0 && passCount < VCF::maxPasses)
            {
                countPass();
                const V8 yb = mulAdd(G4, drive(ya), rest);
                const V8 D = add(sub(yb, mul(ya, two)), y);
                const V8 extrapolate = _mm256_cmp_ps(abs8(D), tiny, _CMP_GE_OS);
                const V8 diff = sub(yb, ya);
                const V8 yNext = blend(yb, sub(yb, _mm256_div_ps(mul(diff, diff), D)), extrapolate);
                const V8 x1Next = drive(yNext);
                const V8 fed = mul(G4, x1Next);
                const V8 yaNext = add(fed, rest);
                adopt(active, y, yNext);
                adopt(active, x1, x1Next);
                adopt(active, ya, yaNext);
                active &= farHalves(fed, y);
            }
        }

        // Commit the stages: low-pass taps in the low half, high-pass in the high half.
        V8 s1 = z1, s2 = z2, s3 = z3, s4 = z4;
        const V8 y1 = onePole8(x1, s1, G);
        const V8 in2 = blend(y1, sub(u, y1), highPass);
        const V8 p2 = onePole8(in2, s2, G);
        const V8 out2 = blend(p2, sub(in2, p2), highPass);
        const V8 p3 = onePole8(out2, s3, G);
        const V8 out3 = blend(p3, sub(out2, p3), highPass);
        onePole8(out3, s4, G);
        if constexpr (BothHalves)
        {
            z1 = s1;
            z2 = s2;
            z3 = s3;
            z4 = s4;
            y0 = Newton ? y : out2;
        }
        else
        {
            const V8 keep = halvesMask(halves);
            z1 = blend(z1, s1, keep);
            z2 = blend(z2, s2, keep);
            z3 = blend(z3, s3, keep);
            z4 = blend(z4, s4, keep);
            y0 = blend(y0, Newton ? y : out2, keep);
        }
        return out2;
    }
};
inline V8 min8(V8 a, V8 b) noexcept { return _mm256_min_ps(a, b); }
inline V8 max8(V8 a, V8 b) noexcept { return _mm256_max_ps(a, b); }
inline V8 clamp8(V8 x, V8 lo, V8 hi) noexcept { return min8(max8(x, lo), hi); }
inline V8 select8(V8 mask, V8 ifTrue, V8 ifFalse) noexcept
{
    return _mm256_or_ps(_mm256_and_ps(mask, ifTrue), _mm256_andnot_ps(mask, ifFalse));
}

// NaN and infinity to 0, finite values held to +-1e6.
inline V8 guard8(V8 x) noexcept
{
    const V8 finite = _mm256_and_ps(_mm256_cmp_ps(abs8(x), set8(3.40282347e38f), _CMP_LE_OS), x);
    return clamp8(finite, set8(-1.0e6f), set8(1.0e6f));
}

// e^x per lane in the four-lane exponential's steps.
inline V8 exp8(V8 x) noexcept
{
    const V8 underflow = _mm256_cmp_ps(x, set8(-87.33654f), _CMP_LT_OS);
    x = clamp8(x, set8(-87.33654f), set8(88.02969f));
    const V8 v = add(mul(x, set8(1.44269504f)), set8(0.5f));
    const V8 t = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(v));
    const V8 n = sub(t, _mm256_and_ps(_mm256_cmp_ps(t, v, _CMP_GT_OS), set8(1.0f)));
    const V8 r = add(sub(x, mul(n, set8(0.693359375f))), mul(n, set8(2.12194440e-4f)));
    const V8 r2 = mul(r, r);
    const V8 r4 = mul(r2, r2);
    const V8 a = add(mul(r, set8(1.6666665459e-1f)), set8(5.0000001201e-1f));
    const V8 b = add(mul(r, set8(8.3334519073e-3f)), set8(4.1665795894e-2f));
    const V8 c = add(mul(r, set8(1.9875691500e-4f)), set8(1.3981999507e-3f));
    const V8 reduced = add(add(mul(add(add(a, mul(b, r2)), mul(c, r4)), r2), r), set8(1.0f));
    const V8 power = _mm256_castsi256_ps(_mm256_cvttps_epi32(mul(add(n, set8(127.0f)), set8(8388608.0f))));
    return _mm256_andnot_ps(underflow, mul(reduced, power));
}

// Frame f's lanes of a layer pair for both filters: (a0, b0, a2, b2) of each.
inline V8 packed(const Vec4* const (&layers)[2][2], int f) noexcept
{
    const V8 layer1 = join(layers[0][0][f].v, layers[1][0][f].v);
    const V8 layer2 = join(layers[0][1][f].v, layers[1][1][f].v);
    return _mm256_permute_ps(_mm256_shuffle_ps(layer1, layer2, _MM_SHUFFLE(2, 0, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
}

// The cutoff drift of both filters, as the four-lane drift.
struct Drift8
{
    V8 phase, target, smoothed, step, coefficient;

    Drift8(const VCF::DriftGenerator& a, const VCF::DriftGenerator& b, float stepA, float stepB) noexcept
        : phase(join(a.phase.v, b.phase.v)), target(join(a.target.v, b.target.v)),
          smoothed(join(a.smoothed.v, b.smoothed.v)), step(join(_mm_set1_ps(stepA), _mm_set1_ps(stepB))),
          coefficient(join(_mm_set1_ps(a.coefficient), _mm_set1_ps(b.coefficient)))
    {
    }

    // The phase a frame on; the lanes that wrap take a new target (settle()).
    V8 advance() noexcept
    {
        phase = add(phase, step);
        return _mm256_cmp_ps(phase, set8(1.0f), _CMP_GT_OS);
    }

    void settle(V8 wrapped) noexcept
    {
        phase = select8(wrapped, sub(phase, set8(2.0f)), phase);
        smoothed = add(mul(sub(smoothed, target), coefficient), target);
    }

    void store(VCF::DriftGenerator& a, VCF::DriftGenerator& b) const noexcept
    {
        a.phase.v = lowHalf(phase);
        b.phase.v = highHalf(phase);
        a.target.v = lowHalf(target);
        b.target.v = highHalf(target);
        a.smoothed.v = lowHalf(smoothed);
        b.smoothed.v = highHalf(smoothed);
    }
};

// The shared generator's step, and two steps in one.
constexpr SharedLaneRandom::Affine oneDraw = SharedLaneRandom::composedSteps(1);
constexpr SharedLaneRandom::Affine twoDraws = SharedLaneRandom::composedSteps(2);

inline __m256i lcg8(__m256i s, SharedLaneRandom::Affine steps) noexcept
{
    return _mm256_add_epi32(_mm256_mullo_epi32(s, _mm256_set1_epi32(static_cast<int>(steps.a))),
                            _mm256_set1_epi32(static_cast<int>(steps.c)));
}

inline V8 drawValue(__m256i s) noexcept { return mul(_mm256_cvtepi32_ps(s), set8(4.656613e-10f)); }

// `frames` frames of two draws each, on both halves.
__m256i skipFrames8(__m256i s, int frames) noexcept
{
    return lcg8(s, SharedLaneRandom::composedSteps(2u * static_cast<uint32_t>(frames)));
}
} // namespace

SharedLaneRandom::Lanes VCF::preparePairEight(VCF& first, VCF& second, const PairSources& sources, int n,
                                              SharedLaneRandom::Lanes lanes) noexcept
{
    // The first filter in the low four lanes, the second in the high four; the second's
    // draws start where the first's end.
    const V8 lo = join(_mm_set1_ps(first.low), _mm_set1_ps(second.low));
    const V8 hi = join(_mm_set1_ps(first.high), _mm_set1_ps(second.high));
    const V8 span = join(_mm_set1_ps(first.high - first.low), _mm_set1_ps(second.high - second.low));
    const V8 piOverFs = join(_mm_set1_ps(first.dsp->piOverFs), _mm_set1_ps(second.dsp->piOverFs));
    const V8 top = join(_mm_set1_ps(sources.ceiling[0]), _mm_set1_ps(sources.ceiling[1]));
    const V8 zero = _mm256_setzero_ps();

    Drift8 slow(first.slowDrift, second.slowDrift, first.slowDrift.rate * first.driftStep,
                second.slowDrift.rate * second.driftStep);
    Drift8 fast(first.fastDrift, second.fastDrift, first.fastDrift.rate * first.driftStep,
                second.fastDrift.rate * second.driftStep);
    const SharedLaneRandom::Lanes secondLanes = SharedLaneRandom::skip(lanes, 2u * static_cast<uint32_t>(n));
    __m256i draws = _mm256_insertf128_si256(_mm256_castsi128_si256(lanes), secondLanes, 1);
    V8 cachedNote = join(first.cutoffCache.note.v, second.cutoffCache.note.v);
    V8 cachedHz = join(first.cutoffCache.hz.v, second.cutoffCache.hz.v);
    int valid = (first.cutoffCache.valid ? 1 : 0) | (second.cutoffCache.valid ? 2 : 0);
    V4 dcState = first.inputDcState.v;
    uint32_t seed = first.noiseSeed;
    const V4 dcG = first.dcCoefficient.v;
    V8 hzDrifted = join(first.cutoffHz.v, second.cutoffHz.v);
    int drawnFrames = 0; // the frames whose draws `draws` has taken or skipped

    for (int f = 0; f < n; ++f)
    {
        // The drifts on every frame; the draws only where a lane wraps, as on four lanes.
        const V8 slowWrapped = slow.advance();
        const V8 fastWrapped = fast.advance();
        if (_mm256_movemask_ps(_mm256_or_ps(slowWrapped, fastWrapped)) != 0)
        {
            draws = skipFrames8(draws, f - drawnFrames);
            drawnFrames = f + 1;
            const __m256i drawn = lcg8(draws, oneDraw);
            draws = lcg8(draws, twoDraws);
            slow.target = select8(slowWrapped, drawValue(drawn), slow.target);
            fast.target = select8(fastWrapped, drawValue(draws), fast.target);
        }
        slow.settle(slowWrapped);
        fast.settle(fastWrapped);

        const V8 freq = packed(sources.freq, f);
        const V8 regen = clamp8(packed(sources.regen, f), zero, top);
        const V8 control = packed(sources.control, f);

        V8 base = add(lo, mul(freq, span));
        base = select8(_mm256_cmp_ps(freq, zero, _CMP_EQ_OQ), lo, base);
        base = select8(_mm256_cmp_ps(freq, set8(1.0f), _CMP_EQ_OQ), hi, base);
        base = clamp8(base, lo, hi);
        const V8 note = add(sub(base, set8(6.0f)), mul(guard8(control), set8(15.0f)));

        // Each filter's cache recomputes all its lanes when any of them moved.
        const int moved = _mm256_movemask_ps(_mm256_cmp_ps(abs8(sub(note, cachedNote)), set8(1e-5f), _CMP_GT_OS));
        const int halves = ((moved & 0x0F) != 0 || (valid & 1) == 0 ? 1 : 0) | ((moved & 0xF0) != 0 || (valid & 2) == 0 ? 2 : 0);
        if (halves != 0)
        {
            const V8 renew = halvesMask(halves);
            cachedNote = blend(cachedNote, note, renew);
            cachedHz = blend(cachedHz, mul(exp8(mul(note, set8(0.057762265f))), set8(8.1757994f)), renew);
            valid = 3;
        }

        hzDrifted = clamp8(add(add(add(cachedHz, set8(1.0f)), slow.smoothed), fast.smoothed), zero, set8(80000.0f));

        const V8 g = mul(hzDrifted, piOverFs);
        const V8 G = _mm256_div_ps(g, add(g, set8(1.0f)));
        const V8 k = mul(mul(mul(regen, regen), set8(0.9f)), min8(mul(hzDrifted, set8(1.0f / 400.0f)), set8(1.0f)));
        const V8 k4 = mul(k, set8(4.0f));

        Frame& a = first.frames[f];
        Frame& b = second.frames[f];
        a.G.v = lowHalf(G);
        b.G.v = highHalf(G);
        a.k4.v = lowHalf(k4);
        b.k4.v = highHalf(k4);
        const V4 in = _mm_permute_ps(_mm_shuffle_ps(sources.in[0][f].v, sources.in[1][f].v, _MM_SHUFFLE(2, 0, 2, 0)),
                                     _MM_SHUFFLE(3, 1, 2, 0));
        a.u.v = conditionInput4(lowHalf(k), in, dcState, seed, dcG);
        b.u.v = highHalf(k);
    }
    draws = skipFrames8(draws, n - drawnFrames);

    slow.store(first.slowDrift, second.slowDrift);
    fast.store(first.fastDrift, second.fastDrift);
    first.cutoffCache.note.v = lowHalf(cachedNote);
    second.cutoffCache.note.v = highHalf(cachedNote);
    first.cutoffCache.hz.v = lowHalf(cachedHz);
    second.cutoffCache.hz.v = highHalf(cachedHz);
    first.cutoffCache.valid = (valid & 1) != 0;
    second.cutoffCache.valid = (valid & 2) != 0;
    first.inputDcState.v = dcState;
    first.noiseSeed = seed;
    first.cutoffHz.v = lowHalf(hzDrifted);
    second.cutoffHz.v = highHalf(hzDrifted);
    return _mm256_extracti128_si256(draws, 1);
}

template <bool Newton>
void VCF::solveSeriesEight(VCF& first, VCF& second, Vec4 gain, Vec4* firstOut, Vec4* secondOut, int n) noexcept
{
    constexpr int skew = 2;
    PairState<Newton> state;
    state.y0 = join(first.previousOutput.v, second.previousOutput.v);
    state.z1 = join(first.s1.v, second.s1.v);
    state.z2 = join(first.s2.v, second.s2.v);
    state.z3 = join(first.s3.v, second.s3.v);
    state.z4 = join(first.s4.v, second.s4.v);
    state.highPass = halvesMask(2);

    V4 firstDc = first.outputDcState.v;
    const V4 firstDcG = first.dcCoefficient.v;
    V4 inputDc = second.inputDcState.v;
    uint32_t seed = second.noiseSeed;
    const V4 secondDcG = second.dcCoefficient.v;
    const V4 g = gain.v;

    // Frame f of the first ladder and frame f - skew of the second, while either has frames.
    const auto frame = [&](int f, auto bothHalves) {
        constexpr bool both = decltype(bothHalves)::value;
        const bool low = both || f < n;
        const bool high = both || f >= skew;
        const int s = f - skew;
        const V4 zero = _mm_setzero_ps();
        const Frame* a = low ? &first.frames[f] : nullptr;
        const Frame* b = high ? &second.frames[s] : nullptr;
        const V4 uHigh = high ? conditionInput4(b->u.v, _mm_mul_ps(firstOut[s].v, g), inputDc, seed, secondDcG) : zero;
        const V8 G = join(low ? a->G.v : zero, high ? b->G.v : zero);
        const V8 k4 = join(low ? a->k4.v : zero, high ? b->k4.v : zero);
        const V8 u = join(low ? a->u.v : zero, high ? uHigh : zero);
        const V8 tap = state.template step<both>(G, k4, u, (low ? 1 : 0) | (high ? 2 : 0));
        if (low)
            firstOut[f].v = outputStage(lowHalf(tap), firstDc, firstDcG);
        if (high)
            secondOut[s].v = highHalf(tap);
    };

    // Only the frames within `skew` of either end have work in one half alone.
    const int last = n + skew;
    for (int f = 0; f < skew && f < last; ++f)
        frame(f, Edge {});
    for (int f = skew; f < n; ++f)
        frame(f, Both {});
    for (int f = n > skew ? n : skew; f < last; ++f)
        frame(f, Edge {});

    // The second ladder's output stage, outside its recursion's chain.
    V4 secondDc = second.outputDcState.v;
    for (int f = 0; f < n; ++f)
        secondOut[f].v = outputStage(secondOut[f].v, secondDc, secondDcG);

    first.previousOutput.v = lowHalf(state.y0);
    second.previousOutput.v = highHalf(state.y0);
    first.s1.v = lowHalf(state.z1);
    second.s1.v = highHalf(state.z1);
    first.s2.v = lowHalf(state.z2);
    second.s2.v = highHalf(state.z2);
    first.s3.v = lowHalf(state.z3);
    second.s3.v = highHalf(state.z3);
    first.s4.v = lowHalf(state.z4);
    second.s4.v = highHalf(state.z4);
    first.outputDcState.v = firstDc;
    second.outputDcState.v = secondDc;
    first.solvePasses += state.passes[0];
    second.solvePasses += state.passes[1];
    second.inputDcState.v = inputDc;
    second.noiseSeed = seed;
}

template void VCF::solveSeriesEight<false>(VCF&, VCF&, Vec4, Vec4*, Vec4*, int) noexcept;
template void VCF::solveSeriesEight<true>(VCF&, VCF&, Vec4, Vec4*, Vec4*, int) noexcept;
} // namespace zelk
