#pragma once

// The stereo bus compressor: a decibel-domain gain computer with linked stereo detection,
// feed-forward or feedback ("FET") detection, automatic make-up gain and a dry/wet mix.
// Lane 0 of the left input and lane 1 of the right input are detected and compressed; each
// result fills all four lanes of its output.

#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <atomic>

namespace zelk
{
class CompressorNode : public Node
{
public:
    enum PortIndex
    {
        in0Port = 0,
        in1Port,
        enabledPort, // declared, not read: the switch below turns processing off
        threshPort,  // linear threshold 0.0316 ... 1
        ratioPort,   // 0 ... 1
        attackPort,  // time control 0 ... 1: sets attack and release together
        releasePort, // dry/wet mix 0 ... 1
        typePort,    // 1 = FET (feedback), else feed-forward
        out0Port,
        out1Port,
        portCount
    };

    CompressorNode(Graph* graph, int basePort);

    void process() override;
    int getPortCount() override { return portCount; }

    // The deepest gain of the last block in dB (0 or below), for the meter.
    float gainReduction() const noexcept { return published.load(std::memory_order_relaxed); }

    std::atomic<bool> enabled { true };

    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    float attackTime = 0.01f;
    float releaseTime = 0.1f;
    float cachedAttackTime = -1.0f, attackCoeff = 0.0f;
    float cachedReleaseTime = -1.0f, releaseCoeff = 0.0f;
    float cachedRate = 0.0f; // host rate of both cached coefficients
    float slope = 0.0f;
    float gainDb = 0.0f;
    // The feedback detector reads the previous output, whose level is the previous input
    // level (linked, dB) plus the previous gain; the input level is kept for that.
    float lastInputLevelDb = -1000.0f;
    int type = 0;
    float deepestDb = 0.0f;
    float makeupGain = 1.0f;
    std::atomic<float> published { 0.0f };

private:
    alignas(16) float levelDb[DspGlobals::maxBlockFrames + 4] {};
    alignas(16) float gainTrack[DspGlobals::maxBlockFrames + 4] {};
};
} // namespace zelk
