#include "modules/output/TrunkNode.h"

#include "graph/Graph.h"
#include "dsp/SharedLaneRandom.h"
#include "dsp/SilenceRest.h"
#include "dsp/Vec4Math.h"
#include "dsp/ZeroRest.h"
#include "dsp/CpuPath.h"
#include "dsp/XorShiftJump.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zelk
{
namespace
{
inline float laneSum(Vec4 x) noexcept
{
    return (x[0] + x[1]) + (x[2] + x[3]);
}

[[gnu::cold, gnu::noinline]] int subnormalExponent(float x) noexcept
{
    int e = 0;
    std::frexp(x, &e);
    return e;
}

// Binary exponent e of x = m 2^e with 0.5 <= |m| < 1; 0 for 0.
inline int binaryExponent(float x) noexcept
{
    const uint32_t biased = (std::bit_cast<uint32_t>(x) >> 23) & 0xFFu;
    if (biased != 0)
        return static_cast<int>(biased) - 126;
    if (x == 0.0f)
        return 0;
    return subnormalExponent(x);
}

// 2^e as a double, for the exponents a float can have (about -150 .. 130).
inline double powerOfTwo(int e) noexcept
{
    return std::bit_cast<double>(static_cast<uint64_t>(e + 1023) << 52);
}

// The dither step, inlined into the frame loops (with the state in a register there).
inline float ditherSample(float x, uint32_t& u) noexcept
{
    const int e = binaryExponent(x);
    u = dsp::xorshift32(u);
    const double step = 5.5e-36 * powerOfTwo(e + 62);
    return static_cast<float>(static_cast<double>(x) + step * (static_cast<double>(u) - 2147483647.0));
}

// The dither steps of lanes 0 and 1 of y (lane 0 first) in one pair of doubles, the same
// operations as ditherSample's, so the same bits; the squares of the results are added to
// `squares`. False, with nothing done, when either lane is subnormal (its exponent needs
// frexp).
inline bool ditherPair(Vec4& y, uint32_t& u, __m128d& squares) noexcept
{
    const __m128i bits = _mm_castps_si128(y.v);
    const __m128i biased = _mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF));
    const __m128i normal = _mm_xor_si128(_mm_cmpeq_epi32(biased, _mm_setzero_si128()), _mm_set1_epi32(-1));
    const __m128 zero = _mm_cmpeq_ps(y.v, _mm_setzero_ps());
    // Lanes 0 and 1 must each be normal or an exact 0.
    if ((_mm_movemask_ps(_mm_or_ps(_mm_castsi128_ps(normal), zero)) & 3) != 3) [[unlikely]]
        return false;
    // 2^(e + 62) for e = biased - 126, and 2^62 (e = 0) for a 0: biased + 959 or 1085, << 52.
    const __m128i exponent = _mm_add_epi32(_mm_and_si128(normal, _mm_add_epi32(biased, _mm_set1_epi32(959 - 1085))),
                                           _mm_set1_epi32(1085));
    const __m128d power = _mm_castsi128_pd(_mm_slli_epi64(_mm_unpacklo_epi32(exponent, _mm_setzero_si128()), 52));
    const uint32_t u0 = dsp::xorshift32(u);
    const uint32_t u1 = dsp::xorshift32(u0);
    u = u1;
    // The two draws as doubles, exactly: 2^52 + u in the mantissa, less 2^52.
    const __m128i draws =
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(u0)), _mm_cvtsi32_si128(static_cast<int>(u1)));
    const __m128d magic = _mm_set1_pd(4503599627370496.0);
    const __m128d ud = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(_mm_unpacklo_epi32(draws, _mm_setzero_si128()),
                                                                _mm_castpd_si128(magic))),
                                  magic);
    const __m128d step = _mm_mul_pd(_mm_set1_pd(5.5e-36), power);
    const __m128d sum = _mm_add_pd(_mm_cvtps_pd(y.v), _mm_mul_pd(step, _mm_sub_pd(ud, _mm_set1_pd(2147483647.0))));
    const __m128 d = _mm_cvtpd_ps(sum);
    const __m128d dd = _mm_cvtps_pd(d);
    squares = _mm_add_pd(squares, _mm_mul_pd(dd, dd));
    y = _mm_shuffle_ps(d, y.v, _MM_SHUFFLE(3, 2, 1, 0));
    return true;
}
} // namespace

TrunkNode::TrunkNode(Graph* g, int base, int gate) : Node(g, base), gatePort(gate)
{
    name = "trunk";
    static constexpr PortSpec ports[] = {
        { leftPort, "left", PortDirection::input },
        { rightPort, "right", PortDirection::input },
        { volumePort, "volume", PortDirection::input },
        { outPort, "out", PortDirection::output },
    };
    claimPorts(ports);
    voiceGain.init(&g->dspGlobals, 0.0002f, 1.0f);
    fade.init(&g->dspGlobals, 0.009f, 1.0f);

    // The seed is 2^32 - rand() from the C library generator; small states give a poor start
    // to the xorshift.
    do
        ditherState = 0u - static_cast<uint32_t>(libraryRand());
    while (ditherState < 16386u);
}

float TrunkNode::dither(float x, uint32_t& u) noexcept
{
    return ditherSample(x, u);
}

bool TrunkNode::restsOnZeros(const Vec4* left, const Vec4* right, bool hasLeft, bool hasRight) noexcept
{
    if (graph->restOutputStage == 0)
        return false;
    // The gains stand still (a zero times any gain is a zero) and the blocker has settled.
    fade.target = fadeTarget.load(std::memory_order_relaxed);
    if (voiceGain.isGliding() || fade.isGliding() || !vec4::allTrue(vec4::equal(dcState, Vec4())))
        return false;
    const int n = dsp->blockFrames;
    if ((hasLeft && !dsp::allZero(left, n)) || (hasRight && !dsp::allZero(right, n)))
        return false;
    voiceGain.updateCoefficient();
    fade.updateCoefficient();
    return true;
}

void TrunkNode::process()
{
    const int n = dsp->blockFrames;
    const float a = 3.1415927f * dsp->invFs;
    const Vec4 g(a / (1.0f + a));
    const float ar = 3.1415927f * restCorner * dsp->invFs;
    const Vec4 gRest(ar / (1.0f + ar));

    Port& leftIn = port(leftPort);
    Port& rightIn = port(rightPort);
    const bool hasLeft = leftIn.hasWiredOrParamSource();
    const bool hasRight = rightIn.hasWiredOrParamSource();
    const Vec4* left = leftIn.collect();
    const Vec4* right = rightIn.collect();
    const Vec4* volume = port(volumePort).collect();
    Vec4* out = port(outPort).main;

    const bool poly = graph->isOperatingAsPoly();
    voiceGain.target = poly ? polyGain : 1.0f;

    const Vec4 zero, one(1.0f);
    Vec4 silentSoFar = vec4::equal(zero, zero);
    const Vec4 lane0 = vec4::equal(Vec4(1.0f, 0.0f, 0.0f, 0.0f), one);
    const Vec4 lane1 = vec4::equal(Vec4(0.0f, 1.0f, 0.0f, 0.0f), one);
    double squares0 = 0.0, squares1 = 0.0;
    // The frame loops work on local copies of the state: the output stores could alias the
    // members and would keep them in memory, on the blocker's chain from frame to frame.
    uint32_t u = ditherState;
    rested = restsOnZeros(left, right, hasLeft, hasRight);
    if (rested)
    {
        // The blocker holds 0 and the soft clip gives 0, so the frames would be the dither of
        // 0 alone, below 2^-24: they are zeros, and the dither moves on by the two draws a
        // frame it skipped, so the first sound after the rest is dithered as it would be.
        u = dsp::xorshift32Jump(u, 2u * static_cast<uint32_t>(n > 0 ? n : 0));
        zeroed.clear(out, n);
    }
    else
    {
        zeroed.forget();
        cpu::onChosenPath([&]() ZELK_PATH_BODY {
            // Locals again: captured variables would stay in memory.
            Vec4 state = dcState, restingLanes = resting, silentLanes = silentSoFar;
            RateSmoother voices = voiceGain, fader = fade;
            uint32_t du = u;
            __m128d sums = _mm_setzero_pd(); // squares of lanes 0 and 1
            voices.updateCoefficient();
            fader.updateCoefficient();
            for (int f = 0; f < n; ++f)
            {
                fader.target = fadeTarget.load(std::memory_order_relaxed);
                float G;
                if (fader.target == fader.current && voices.target == voices.current) [[likely]]
                {
                    // A settled smoother's step gives its target.
                    fader.current = fader.target;
                    voices.current = voices.target;
                    G = voices.current * fader.current;
                }
                else
                    G = voices.step() * fader.step();

                const Vec4 v = vec4::max(volume[f], zero); // negative (and NaN) volume is silence
                const Vec4 l = left[f] * v;
                const Vec4 r = right[f] * v;
                Vec4 x;
                if (hasLeft && hasRight)
                {
                    const float sl = poly ? laneSum(l) : l[0];
                    const float sr = poly ? laneSum(r) : r[0];
                    x = vec4::select(lane0, Vec4(G * sl), vec4::select(lane1, Vec4(G * sr), zero));
                }
                else if (hasLeft || hasRight)
                {
                    const Vec4 s = hasLeft ? l : r;
                    x = Vec4(G * (poly ? laneSum(s) : s[0]));
                }

                // Non-finite samples would stay in the DC blocker for good: they become silence.
                x = dsp::guardSignal(x);
                // A resting lane wakes at its first sample at or above the rest threshold.
                const Vec4 sounding = vec4::greaterEqual(vec4::abs(x), Vec4(dsp::restThreshold));
                restingLanes = vec4::bitAndNot(sounding, restingLanes);
                silentLanes = vec4::bitAndNot(sounding, silentLanes);
                const Vec4 w = (x - state) * vec4::select(restingLanes, gRest, g);
                const Vec4 lp = state + w;
                state = lp + w;

                // Soft clip with slope 1.5 at 0 and exactly +-1 from +-1 on.
                Vec4 y = vec4::clamp(x - lp, -one, one);
                y = y * (Vec4(1.5f) - y * y * 0.5f);

                if (!ditherPair(y, du, sums)) [[unlikely]]
                {
                    const float d0 = ditherSample(y[0], du);
                    const float d1 = ditherSample(y[1], du);
                    y.set(0, d0);
                    y.set(1, d1);
                    sums = _mm_add_pd(sums, _mm_set_pd(static_cast<double>(d1) * d1, static_cast<double>(d0) * d0));
                }
                out[f] = y;
            }
            dcState = state;
            resting = restingLanes;
            silentSoFar = silentLanes;
            voiceGain = voices;
            fade = fader;
            u = du;
            squares0 = _mm_cvtsd_f64(sums);
            squares1 = _mm_cvtsd_f64(_mm_unpackhi_pd(sums, sums));
        });
    }
    ditherState = u;
    fadeCurrent.store(fade.current, std::memory_order_relaxed);

    // A lane whose input stayed below -120 dBFS for the whole block lets its blocker settle
    // quickly, down to an exact 0, so a release leaves no second-long offset behind; while
    // anything louder comes in, the blocker works at its corner as before.
    resting = silentSoFar;
    const Vec4 settled = vec4::bitAnd(resting, vec4::lessThan(vec4::abs(dcState), Vec4(restFloor)));
    dcState = vec4::bitAndNot(settled, dcState);

    const double frames = n > 0 ? static_cast<double>(n) : 1.0;
    const float rms = static_cast<float>(std::sqrt(std::max(squares0, squares1) / frames));
    const float level = 0.9f * graph->outputLevel + 0.1f * rms;
    graph->outputLevel = level;

    const Vec4 gates = graph->getPort(gatePort).main[0];
    bool anySilent = false;
    for (int i = 0; i < 4; ++i)
    {
        const bool gate = gates[i] != 0.0f;
        if (!gate)
            heard[i] = 0;
        if (!gate || heard[i] == 0)
        {
            if (level < silenceLevel)
            {
                silent[i] = static_cast<uint8_t>(silent[i] != 0 || gate);
                heard[i] = 0;
            }
            else
            {
                silent[i] = 0;
                heard[i] = static_cast<uint8_t>(gate);
            }
        }
        anySilent = anySilent || silent[i] != 0;
    }
    graph->outputState = laneSum(gates) != 0.0f ? (anySilent ? 1 : 2) : 0;
}
} // namespace zelk
