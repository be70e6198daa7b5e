#pragma once

// A modulation LFO: six unipolar shapes at a free rate or a tempo division, with a phase
// offset input, a rate control input and a key reset that restarts the cycle when the gate
// opens. The output carries the same value in all four lanes.

#include "graph/Node.h"
#include "dsp/TempoSync.h"

#include <atomic>
#include <cstdint>

namespace zelk
{
class LFOShapeNode : public Node
{
public:
    enum PortIndex
    {
        shapePort = 0,
        freqPort,
        phasePort,
        syncPort,
        gateEnablePort,
        gateInPort,
        triggerInPort,
        controlPort,
        outputPort,
        portCount
    };

    // gatePort: the synth node's gate output; triggerPort: its trigger output (kept for the
    // layout, not read); gateSwitchNode: the parameter node that routes the gate away when on.
    LFOShapeNode(Graph* graph, int basePort, int gatePort, int triggerPort, int gateSwitchNode);

    void process() override;
    void wake() override;
    int getPortCount() override { return portCount; }

    int gatePort;
    int triggerPort;
    int gateSwitchNode;
    // With skipWhenUnconnected: 0 stands still unheard, 1 keeps its phase running (and a
    // modulation route that starts reading it hears it as if it had always run).
    uint8_t keepsPhaseUnheard = 0;
    float previousGate[4] {};
    syncedEffect sync;
    lfoShape stepper;

    // Read by the editor and the CV link.
    int lastShape = 0;
    float lastRate = 0.0f;
    uint8_t syncFlag = 0;
    // The block's last waveform value, for the editor's activity LED (relaxed, once per block).
    std::atomic<float> currentValue { 0.0f };

private:
    float gateSwitchValue();

    // The last sub-block skipped unheard: the state it started from and its inputs, so that
    // wake() can render it.
    struct Asleep
    {
        bool valid = false;
        lfoShape from { nullptr };
        int shape = 0;
        float rate = 0.0f;
        bool reset = false;
        int frames = 0;
        alignas(16) Vec4 offsets[DspGlobals::maxBlockFrames];
    } asleep;
    int longestBlock = 0;
};
} // namespace zelk
