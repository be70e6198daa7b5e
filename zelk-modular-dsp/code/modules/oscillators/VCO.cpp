#include "modules/oscillators/VCO.h"

#include "graph/Graph.h"

#include <cmath>

namespace zelk
{
VCOBase::VCOBase(Graph* g, int base, int keyboardGatePort, int keyboardTriggerPort, int gateRoutingParamNode)
    : Node(g, base),
      routing(keyboardGatePort, keyboardTriggerPort, gateRoutingParamNode),
      phaseTracking(g != nullptr && g->phaseTracking != 0)
{
    // Nodes built one after another start their drift at different points.
    state.slowDrift.phase = Vec4(random.nextBipolar(), random.nextBipolar(), random.nextBipolar(), random.nextBipolar());
    state.fastDrift.phase = Vec4(random.nextBipolar(), random.nextBipolar(), random.nextBipolar(), random.nextBipolar());
    state.fastDrift.rate = 0.5f;
}

Vec4 VCOBase::blockGate(Port& gateIn) noexcept
{
    return routing.gateAddend(*graph) + gateIn.collectOne();
}

Vec4 VCOBase::keyResetLanes(Vec4 gate, Vec4 keyReset) noexcept
{
    const Vec4 one(1.0f);
    const Vec4 rising = vec4::bitAnd(vec4::equal(gate, one), vec4::notEqual(previousGate, one));
    previousGate = gate;
    return vec4::bitAnd(rising, vec4::greaterThan(keyReset, Vec4(0.0f)));
}

void VCOBase::prepareDrift() noexcept
{
    state.slowDrift.rate = 0.5f;
    state.fastDrift.rate = 180.0f;
    // The smoothing follows the host rate although the generators step per internal frame.
    state.slowDrift.coefficient = std::exp(-1.00001f / dsp->sampleRate);
    state.fastDrift.coefficient = std::exp(-12.700026f / dsp->sampleRate);
    slowStep = Vec4(state.slowDrift.rate * dsp->invFs);
    fastStep = Vec4(state.fastDrift.rate * dsp->invFs);
}

const Vec4* VCOBase::widthInput(Port& width) noexcept
{
    if (width.hasWiredOrParamSource())
        return width.collect();
    Vec4* constant = graph->scratchBuffers[0];
    for (int i = 0; i < dsp->blockFrames; ++i)
        constant[i] = Vec4(0.5f);
    return constant;
}
} // namespace zelk
