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
        const auto drive = [&](V8 y) { return mul(softClip8(subMul(u, k4, y)), two); };

        // Steffensen iteration, as in the four-lane solve; each half stops on its own, and
        // a half that has stopped keeps the values it stopped with.
        V8 y = y0;
        V8 x1 = drive(y);
        V8 ya = mulAdd(G4, x1, rest);
        int active = halves;
        int passCount = 0;
        while (active != 0 && passCount < VCF::maxPasses)
        {
            ++passCount;
            passes[0] += static_cast<uint64_t>(active & 1);
            passes[1] += static_cast<uint64_t>(active >> 1);
            const V8 yb = mulAdd(G4, drive(ya), rest);
            const V8 D = add(sub(yb, mul(ya, two)), y);
            const V8 extrapolate = _mm256_cmp_ps(abs8(D), tiny, _CMP_GE_OS);
            const V8 diff = sub(yb, ya);
            const V8 yNext = blend(yb, sub(yb, _mm256_div_ps(mul(diff, diff), D)), extrapolate);
            const V8 x1Next = drive(yNext);
            const V8 fed = mul(G4, x1Next);
            const V8 yaNext = add(fed, rest);
            if (active == 3)
            {
                y = yNext;
                x1 = x1Next;
                ya = yaNext;
            }
            else
            {
                const V8 keep = halvesMask(active);
                y = blend(y, yNext, keep);
                x1 = blend(x1, x1Next, keep);
                ya = blend(ya, yaNext, keep);
            }
            const V8 bound = mul(_mm256_max_ps(_mm256_max_ps(abs8(fed), abs8(rest)), floor), tolerance);
            const int far = _mm256_movemask_ps(_mm256_cmp_ps(abs8(sub(ya, y)), bound, _CMP_GT_OS));
            if ((far & 0x0F) == 0)
                active &= ~1;
            if ((far & 0xF0) == 0)
                active &= ~2;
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
            y0 = out2;
        }
        else
        {
            const V8 keep = halvesMask(halves);
            z1 = blend(z1, s1, keep);
            z2 = blend(z2, s2, keep);
            z3 = blend(z3, s3, keep);
            z4 = blend(z4, s4, keep);
            y0 = blend(y0, out2, keep);
        }
        return out2;
    }
};
} // namespace

void VCF::solveSeriesEight(VCF& first, VCF& second, Vec4 gain, Vec4* firstOut, Vec4* secondOut, int n) noexcept
{
    constexpr int skew = 2;
    PairState state;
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
        const V8 tap = state.step<both>(G, k4, u, (low ? 1 : 0) | (high ? 2 : 0));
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
} // namespace zelk
