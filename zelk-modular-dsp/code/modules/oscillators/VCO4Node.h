#pragma once

// One oscillator per lane (the sub-oscillator of each layer): pitch, offsets, five
// waveforms, width, phase offset, key reset and hard sync from an external signal.

#include "modules/oscillators/VCO.h"

namespace zelk
{
class VCO4Node : public VCOBase
{
public:
    enum PortId
    {
        in = 0,       // pitch in octaves, per frame
        semi = 1,     // octaves, frame 0
        range = 2,    // octaves, frame 0
        wave = 3,     // waveform number 1..5, frame 0 of lane 0
        phase = 4,    // phase offset, per frame, held within 0..1
        width = 5,    // pulse width or compression, per frame (0.5 when unconnected)
        keyReset = 6, // above 0: a rising gate resets the phase
        gateIn = 7,
        triggerIn = 8, // no effect
        syncEnabled = 9,
        sync = 10, // a sign change restarts the cycle
        out = 11,
        portCount = 12,
    };

    VCO4Node(Graph* graph, const std::string& name, VCONodeVariation variation, int basePort,
             int keyboardGatePort, int keyboardTriggerPort, int gateRoutingParamNode);

    void process() override;
    int getPortCount() override { return portCount; }
};
} // namespace zelk
