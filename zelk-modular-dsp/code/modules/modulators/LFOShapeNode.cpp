#include "modules/modulators/LFOShapeNode.h"

#include "dsp/ControlMath.h"
#include "graph/Graph.h"
#include "graph/Param.h"

#include <cstring>

namespace zelk
{
LFOShapeNode::LFOShapeNode(Graph* g, int base, int gate, int trigger, int gateSwitch)
    : Node(g, base), gatePort(gate), triggerPort(trigger), gateSwitchNode(gateSwitch), sync(dsp), stepper(dsp)
{
    name = "lfoshape";
    static constexpr PortSpec ports[] = {
        { shapePort, "shape", PortDirection::input },
        { freqPort, "freq", PortDirection::input },
        { phasePort, "phase", PortDirection::input },
        { syncPort, "sync", PortDirection::input },
        { gateEnablePort, "gateEnable", PortDirection::input },
        { gateInPort, "gateIn", PortDirection::input },
        { triggerInPort, "triggerIn", PortDirection::input },
        { controlPort, "control", PortDirection::input },
        { outputPort, "output", PortDirection::output },
    };
    claimPorts(ports);
}

float LFOShapeNode::gateSwitchValue()
{
    Node* node = graph->getNodeByIndex(gateSwitchNode);
    if (node == nullptr || node->kind != parameterNode)
        return 0.0f;
    return static_cast<Param*>(node)->convertedValue();
}

void LFOShapeNode::process()
{
    if (skipIdle(outputPort, 1))
        return;
    // The CV inputs' LFOs stay still while nothing reads them (the link sets their phase).
    if (skipWhenUnconnected != 0 && keepsPhaseUnheard == 0 && outputsUnused(outputPort, 1))
        return;

    const int n = dsp->blockFrames;
    const Vec4 gateEnable = port(gateEnablePort).collectOne();
    const Vec4 gateSource = gateSwitchValue() == 0.0f ? graph->getPort(gatePort).main[0] : Vec4();
    const Vec4 gate = port(gateInPort).collectOne() + gateSource;

    const bool reset = gate[0] == 1.0f && previousGate[0] != 1.0f && gateEnable[0] > 0.0f;
    for (int i = 0; i < 4; ++i)
        previousGate[i] = gate[i];

    const int shape = control::truncToInt(port(shapePort).collectOne()[0], -1);
    const float v = control::clampTo(port(freqPort).collectOne()[0], 0.0f, 1e30f);
    const Vec4* phase = port(phasePort).collect();
    const bool synced = port(syncPort).collectOne()[0] > 0.0f;
    const float c = control::finiteOr(port(controlPort).collectOne()[0], 0.0f);
    syncFlag = synced ? 1 : 0;

    const float tempo = graph->currentTempo();
    sync.bpm.setTempo(tempo);

    const float base = synced ? bpmcalc::syncedRate(tempo, bpmcalc::divisionIndex(v)) : freeRateHz(v);
    const float rate = control::clampTo(base + 50.0f * c, 0.05f, 3.0e38f);
    lastShape = shape;
    lastRate = rate;

    // A reader takes as many frames as its own sub-block has, possibly more than this one
    // wrote: the buffer beyond this sub-block holds earlier, longer ones. So a sub-block
    // sleeps only when it is as long as any before it (it would have overwritten them all),
    // and one kept sub-block is enough to render the buffer as it would be.
    if (n > longestBlock)
        longestBlock = n;
    if (keepsPhaseUnheard != 0 && unheard(outputPort, 1) && n == longestBlock)
    {
        // Nobody hears the waveform: the phase still runs on, and the last value is kept.
        asleep.valid = true;
        asleep.from = stepper;
        asleep.shape = shape;
        asleep.rate = rate;
        asleep.reset = reset;
        asleep.frames = n;
        std::memcpy(static_cast<void*>(asleep.offsets), phase, sizeof(Vec4) * static_cast<size_t>(n > 0 ? n : 0));
        const float last = stepper.advance(shape, rate, phase, reset, n);
        if (n > 0)
            currentValue.store(last, std::memory_order_relaxed);
        return;
    }
    wake(); // the slept sub-block first: this one may be shorter
    stepper.render(shape, rate, phase, reset, port(outputPort).main, n);
    if (n > 0)
        currentValue.store(port(outputPort).main[n - 1][0], std::memory_order_relaxed);
}

void LFOShapeNode::wake()
{
    if (!asleep.valid)
        return;
    asleep.valid = false;
    lfoShape replay = asleep.from;
    replay.render(asleep.shape, asleep.rate, asleep.offsets, asleep.reset, port(outputPort).main, asleep.frames);
}
} // namespace zelk
