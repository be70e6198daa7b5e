#pragma once

// The two main oscillators of a layer in one node: lanes 0 and 1 run oscillator A of
// voices 1 and 2, lanes 2 and 3 run oscillator B of the same voices. B follows A's pitch
// (times a frequency ratio) with its own offsets and phase, shares its voice's gate and
// drift, and can be hard-synced to A.

#include "modules/oscillators/VCO.h"

namespace zelk
{
class VCODualNode : public VCOBase
{
public:
    enum PortId
    {
        freq = 0,   // pitch of oscillator A in octaves, per frame
        semi = 1,   // octaves for both oscillators, frame 0
        range = 2,  // octaves for oscillator A, frame 0
        semi2 = 3,  // extra octaves for oscillator B, frame 0
        range2 = 4, // octaves for oscillator B instead of "range", frame 0
        wave = 5,   // waveform number 1..5 for both, frame 0 of lane 0
        phase = 6,  // phase offset of oscillator B, per frame
        width = 7,  // pulse width or compression, per frame (0.5 when unconnected)
        keyReset = 8,
        gateIn = 9,
        triggerIn = 10, // no effect
        syncEnabled = 11, // above 0: B restarts whenever A of its voice wraps
        out = 12,
        portCount = 13,
    };

    VCODualNode(Graph* graph, const std::string& name, VCONodeVariation variation, int basePort,
                int keyboardGatePort, int keyboardTriggerPort, int gateRoutingParamNode);

    void process() override;
    int getPortCount() override { return portCount; }

    // Multiplier from oscillator A's pitch input (and B's range) to oscillator B's.
    float frequencyRatio = 1.0f;
};
} // namespace zelk
