#include "modules/output/StereoDownMixerNode.h"

#include "graph/Graph.h"
#include "dsp/ZeroRest.h"

#include <cmath>
#include <type_traits>

namespace zelk
{
namespace
{
// A peak follower jumps up to a new peak and glides down towards 0 otherwise.
inline float followPeak(RateSmoother& follower, float s) noexcept
{
    if (s > follower.current)
    {
        follower.current = follower.target = s;
        return s;
    }
    follower.target = 0.0f;
    return follower.stepAtRate();
}

// Meter input: non-finite or absurd levels must not stick in a follower.
inline float meterMagnitude(float x) noexcept
{
    const float m = std::fabs(x);
    return m <= 1.0e6f ? m : (m > 1.0e6f ? 1.0e6f : 0.0f);
}

inline float clampUnit(float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; // NaN gives 0
}

// A balance whose smoother has arrived where its input (lane 0) holds all block: every
// frame's step lands on the same value.
bool balanceStands(const RateSmoother& smoother, const Vec4* pan, int n) noexcept
{
    const float p = smoother.current;
    const Vec4 first(pan[0][0]);
    if (p != smoother.target || clampUnit(first[0]) != p)
        return false;
    Vec4 same = vec4::equal(first, first);
    for (int i = 1; i < n; ++i)
        same = vec4::bitAnd(same, vec4::equal(pan[i], first));
    return (vec4::movemask(same) & 1) != 0;
}
} // namespace

StereoDownMixerNode::StereoDownMixerNode(Graph* g, int base, int clipping) : Node(g, base), clippingType(clipping)
{
    name = "downMixer";
    static constexpr PortSpec ports[] = {
        { in0Port, "in0", PortDirection::input },
        { in1Port, "in1", PortDirection::input },
        { level0Port, "level0", PortDirection::input },
        { level1Port, "level1", PortDirection::input },
        { pan0Port, "pan0", PortDirection::input },
        { pan1Port, "pan1", PortDirection::input },
        { mute0Port, "mute0", PortDirection::input },
        { mute1Port, "mute1", PortDirection::input },
        { out0Port, "out0", PortDirection::output },
        { out1Port, "out1", PortDirection::output },
    };
    claimPorts(ports);
    DspGlobals* d = &g->dspGlobals;
    peakFollowerL.init(d, 0.0002f, 0.0f);
    peakFollowerR.init(d, 0.0002f, 0.0f);
    correlationSmoother.init(d, 0.015f, 0.0f);
    panSmoother0.init(d, 0.001f, 0.0f);
    panSmoother1.init(d, 0.001f, 0.0f);
}

float StereoDownMixerNode::balanceGain(float p) noexcept
{
    return 0.5f * std::cos(6.2831853f * p + 3.1415927f) + 0.5f;
}

bool StereoDownMixerNode::restsOnZeros(const bool mute[2], const Vec4* const in[2], const Vec4* level0,
                                       const Vec4* level1, const Vec4* pan0, const Vec4* pan1) noexcept
{
    // The meters have fallen to 0 and the balances stand still, so the frames would only
    // multiply zeros by finite gains.
    if (peakFollowerL.current != 0.0f || peakFollowerL.target != 0.0f || peakFollowerR.current != 0.0f ||
        peakFollowerR.target != 0.0f)
        return false;
    const int n = dsp->blockFrames;
    const Vec4* pan[2] = { pan0, pan1 };
    RateSmoother* pans[2] = { &panSmoother0, &panSmoother1 };
    for (int c = 0; c < 2; ++c)
        if (!balanceStands(*pans[c], pan[c], n))
            return false;
    for (int c = 0; c < 2; ++c)
        if (!mute[c] && !dsp::allZero(in[c], n))
            return false;
    if (!dsp::allFinite(level0, n) || !dsp::allFinite(level1, n))
        return false;

    // What the frames would have left behind: the smoothers' coefficients for this rate and
    // the balance gains of the sounding inputs.
    for (int c = 0; c < 2; ++c)
    {
        pans[c]->updateCoefficient();
        const float p = pans[c]->current;
        if (!mute[c] && p != cachedPan[c])
        {
            cachedPan[c] = p;
            cachedGain[c] = balanceGain(p);
        }
    }
    peakFollowerL.updateCoefficient();
    peakFollowerR.updateCoefficient();
    return true;
}

void StereoDownMixerNode::process()
{
    const int n = dsp->blockFrames;
    const bool mute[2] = { port(mute0Port).collectOne()[0] != 0.0f, port(mute1Port).collectOne()[0] != 0.0f };
    const Vec4* in[2] = { port(in0Port).collect(), port(in1Port).collect() };
    const Vec4* level0 = port(level0Port).collect();
    const Vec4* level1 = port(level1Port).collect();
    const Vec4* pan0 = port(pan0Port).collect();
    const Vec4* pan1 = port(pan1Port).collect();
    Vec4* out0 = port(out0Port).main;
    Vec4* out1 = port(out1Port).main;

    rested = graph->restOutputStage != 0 && restsOnZeros(mute, in, level0, level1, pan0, pan1);
    if (rested)
    {
        zeroed[0].clear(out0, n);
        zeroed[1].clear(out1, n);
        // Silence on both sides: nothing to correlate, no peak.
        peakL.exchange(0.0f);
        peakR.exchange(0.0f);
        correlationSmoother.target = 1.0f;
        correlation.exchange(correlationSmoother.step());
        return;
    }
    zeroed[0].forget();
    zeroed[1].forget();

    double sumLL = 0.0, sumRR = 0.0, sumLR = 0.0;
    float peakLeft = peakL.load(std::memory_order_relaxed);
    float peakRight = peakR.load(std::memory_order_relaxed);
    // The frames work on local copies of the smoothers and the gain cache: the output stores
    // could alias the members and would keep them in memory from frame to frame.
    RateSmoother pan[2] = { panSmoother0, panSmoother1 };
    RateSmoother followL = peakFollowerL, followR = peakFollowerR;
    float lastPan[2] = { cachedPan[0], cachedPan[1] };
    float lastGain[2] = { cachedGain[0], cachedGain[1] };
    // The coefficients move with the rate alone: brought up to date once for the block.
    for (RateSmoother* s : { &pan[0], &pan[1], &followL, &followR })
        s->updateCoefficient();
    // Standing balances find their gains once for the block instead of every frame.
    const Vec4* panIn[2] = { pan0, pan1 };
    const bool steadyPans = n > 0 && balanceStands(pan[0], pan0, n) && balanceStands(pan[1], pan1, n);

    const auto frames = [&](auto steady) {
        float a[2], b[2];
        // The gains of input c at balance p; a muted input keeps its cache.
        const auto balance = [&](int c, float p) {
            if (!mute[c] && p != lastPan[c])
            {
                lastPan[c] = p;
                lastGain[c] = balanceGain(p);
            }
            a[c] = p > 0.5f ? 1.0f : lastGain[c];
            b[c] = p < 0.5f ? 1.0f : lastGain[c];
        };
        if constexpr (steady.value)
            for (int c = 0; c < 2; ++c)
                balance(c, pan[c].current);
        for (int i = 0; i < n; ++i)
        {
            float left[2], right[2];
            Vec4 inputSum;
            for (int c = 0; c < 2; ++c)
            {
                if constexpr (!steady.value)
                {
                    pan[c].target = clampUnit(panIn[c][i][0]);
                    balance(c, pan[c].stepAtRate());
                }
                if (mute[c])
                {
                    // A muted input is silence, for the outputs and the peak meters alike.
                    left[c] = right[c] = 0.0f;
                    continue;
                }
                const Vec4 x = in[c][i];
                const float L = x[0], R = x[2];
                left[c] = L * b[c] + R * (1.0f - a[c]);
                right[c] = R * a[c] + L * (1.0f - b[c]);
                inputSum += x;
            }

            const Vec4 lv0 = vec4::max(level0[i], Vec4(0.0f));
            const Vec4 lv1 = vec4::max(level1[i], Vec4(0.0f));
            const Vec4 mixL = Vec4(left[0]) * lv0 + Vec4(left[1]) * lv1;
            const Vec4 mixR = Vec4(right[0]) * lv0 + Vec4(right[1]) * lv1;
            out0[i] = mixL;
            out1[i] = mixR;

            peakLeft = followPeak(followL, meterMagnitude(inputSum[0]));
            peakRight = followPeak(followR, meterMagnitude(inputSum[2]));

            const double l = mixL[0], r = mixR[0];
            sumLL += l * l;
            sumRR += r * r;
            sumLR += l * r;
        }
    };
    if (steadyPans)
        frames(std::true_type {});
    else
        frames(std::false_type {});
    panSmoother0 = pan[0];
    panSmoother1 = pan[1];
    peakFollowerL = followL;
    peakFollowerR = followR;
    for (int c = 0; c < 2; ++c)
    {
        cachedPan[c] = lastPan[c];
        cachedGain[c] = lastGain[c];
    }
    peakL.exchange(peakLeft);
    peakR.exchange(peakRight);

    const double energy = sumLL * sumRR;
    double target = energy > 0.0 ? sumLR / std::sqrt(energy) : 1.0;
    if (!std::isfinite(target))
        target = 1.0; // non-finite audio must not stick in the meter's smoother
    correlationSmoother.target = static_cast<float>(target);
    correlation.exchange(correlationSmoother.step());

    if (clippingType == hardClipping)
    {
        const Vec4 lo(-clipLimit), hi(clipLimit);
        for (int i = 0; i < n; ++i)
        {
            out0[i] = vec4::clamp(out0[i], lo, hi);
            out1[i] = vec4::clamp(out1[i], lo, hi);
        }
    }
}
} // namespace zelk
