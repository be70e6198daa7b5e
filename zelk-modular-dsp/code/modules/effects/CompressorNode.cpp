#include "modules/effects/CompressorNode.h"

#include "dsp/ControlMath.h"
#include "graph/Graph.h"
#include "dsp/Vec4Math.h"

#include <cmath>
#include <cstring>

namespace zelk
{
namespace
{
constexpr float dbPerNeper = 8.685889f;  // 20 / ln 10
constexpr float nepersPerDb = 0.11512925f; // ln 10 / 20
// The threshold control's floor (0.0316). Modulation may take the threshold lower for
// deeper compression, but the make-up grows with the distance below -6 dB and would reach
// some 190 dB at the 1e-15 floor: it is computed from this floor at most.
constexpr float makeupFloorDb = -30.006258f;
} // namespace

CompressorNode::CompressorNode(Graph* g, int base) : Node(g, base)
{
    name = "compressor";
    claimPort(in0Port, "in0", 1);
    claimPort(in1Port, "in1", 1);
    claimPort(enabledPort, "enabled", 1);
    claimPort(threshPort, "thresh", 1);
    claimPort(ratioPort, "ratio", 1);
    claimPort(attackPort, "attack", 1);
    claimPort(releasePort, "release", 1);
    claimPort(typePort, "type", 2);
    claimPort(out0Port, "out0", 2);
    claimPort(out1Port, "out1", 2);
}

void CompressorNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in0 = port(in0Port).collect();
    const Vec4* in1 = port(in1Port).collect();
    const float thresh = port(threshPort).collect()[0][0];
    const float ratioControl = port(ratioPort).collect()[0][0];
    const float timeControl = port(attackPort).collect()[0][0];
    const Vec4* mix = port(releasePort).collect();
    const float typeValue = port(typePort).collectOne()[0];

    thresholdDb = dbPerNeper * std::log(control::clampTo(thresh, 1e-15f, 1.0f));
    // The type read below reaches the ratio range one block later.
    ratio = 1.0f + control::clampTo(ratioControl, 0.0f, 1.0f) * (type == 1 ? 19.0f : 9.0f);
    // Held to 0 ... 1 so that no modulation can make a time negative and the gain diverge.
    const float t = control::clampTo(timeControl, 0.0f, 1.0f);
    attackTime = t + 0.01f;
    releaseTime = 2.0f * t + 0.1f;
    type = control::truncToInt(typeValue, 0);
    deepestDb = 0.0f;

    Vec4* out0 = port(out0Port).main;
    Vec4* out1 = port(out1Port).main;
    if (!enabled.load(std::memory_order_relaxed))
    {
        std::memcpy(static_cast<void*>(out0), in0, sizeof(Vec4) * static_cast<size_t>(n));
        std::memcpy(static_cast<void*>(out1), in1, sizeof(Vec4) * static_cast<size_t>(n));
        published.store(0.0f, std::memory_order_relaxed);
        return;
    }

    // Coefficients from the host rate, although the gain steps once per internal frame.
    if (dsp->sampleRate != cachedRate)
    {
        cachedRate = dsp->sampleRate;
        cachedAttackTime = cachedReleaseTime = -1.0f;
    }
    if (attackTime != cachedAttackTime)
    {
        cachedAttackTime = attackTime;
        attackCoeff = std::exp(-1.0f / (dsp->sampleRate * attackTime));
    }
    if (releaseTime != cachedReleaseTime)
    {
        cachedReleaseTime = releaseTime;
        releaseCoeff = std::exp(-1.0f / (dsp->sampleRate * releaseTime));
    }
    slope = 1.0f / ratio - 1.0f;

    // Linked input level in dB, four frames at a time.
    for (int f = 0; f < n; f += 4)
    {
        Vec4 left, right;
        for (int j = 0; j < 4; ++j)
        {
            const int k = f + j < n ? f + j : n - 1;
            left.set(j, in0[k][0]);
            right.set(j, in1[k][1]);
        }
        const Vec4 peak = vec4::max(vec4::max(vec4::abs(left), vec4::abs(right)), Vec4(1e-30f));
        (dsp::log(peak) * dbPerNeper).store(levelDb + f);
    }

    // The gain computer: one recursive step per frame (locals keep the loop in registers).
    const bool feedback = type == 1;
    const float threshold = thresholdDb, gainSlope = slope, attackC = attackCoeff, releaseC = releaseCoeff;
    float g = gainDb;
    float previousLevel = lastInputLevelDb;
    float deepest = 0.0f;
    for (int f = 0; f < n; ++f)
    {
        const float level = feedback ? previousLevel + g : levelDb[f];
        const float over = control::clampTo(level - threshold, 0.0f, 2000.0f);
        const float target = over * gainSlope;
        const float c = target >= g ? releaseC : attackC;
        g = target + (g - target) * c;
        deepest = g < deepest ? g : deepest;
        gainTrack[f] = g;
        previousLevel = levelDb[f];
    }
    gainDb = g;
    lastInputLevelDb = n > 0 ? levelDb[n - 1] : lastInputLevelDb;
    deepestDb = deepest;

    const float k = feedback ? 0.49984902f : 0.707f;
    const float makeupThresholdDb = thresholdDb > makeupFloorDb ? thresholdDb : makeupFloorDb;
    const float makeupDb = slope * std::fmin(makeupThresholdDb + 6.0f, 0.0f) * k * (1.0f - 0.25f * attackTime);
    makeupGain = std::exp(nepersPerDb * makeupDb);

    // Gain, make-up and mix, four frames at a time.
    const Vec4 zero, one(1.0f);
    for (int f = 0; f < n; f += 4)
    {
        const Vec4 gains = dsp::exp(Vec4::load(gainTrack + f) * nepersPerDb) * makeupGain;
        const int count = n - f < 4 ? n - f : 4;
        for (int j = 0; j < count; ++j)
        {
            const int i = f + j;
            const Vec4 m = vec4::clamp(mix[i], zero, one);
            const Vec4 gain = vec4::splat(gains, j);
            const Vec4 wet0 = vec4::splat(in0[i], 0) * gain;
            const Vec4 wet1 = vec4::splat(in1[i], 1) * gain;
            out0[i] = m * wet0 + (one - m) * in0[i];
            out1[i] = m * wet1 + (one - m) * in1[i];
        }
    }

    published.store(deepest, std::memory_order_relaxed);
}
} // namespace zelk
