#include "modules/oscillators/VCO.h"

#include "graph/Graph.h"

#include <cmath>

namespace zelk
{
VCOBase::VCOBase(Graph* g, int base, int keyboardGatePort, int keyboardTriggerPort, int gateRoutingParamNode,
                 SharedLaneRandom& driftRandom)
    : Node(g, base),
      routing(keyboardGatePort, keyboardTriggerPort, gateRoutingParamNode),
      phaseTracking(g != nullptr && g->phaseTracking != 0),
      random(driftRandom)
{
    // Nodes built one after another start their drift at different points.
    state.slowDrift.phase = random.next();
    state.fastDrift.phase = random.next();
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

void VCOBase::computeSteps(const Block& block, FrameState& state) noexcept
{
    FrameState s = state;
    const Vec4 invFs(dsp->invFs);
    const Vec4 one(1.0f);
    const int n = block.frames < DspGlobals::maxBlockFrames ? block.frames : DspGlobals::maxBlockFrames;
    DriftGenerator slow = s.slowDrift, fast = s.fastDrift;
    const Vec4 slowRate = slowStep, fastRate = fastStep;
    const float depth = driftDepth;
    SharedLaneRandom::Lanes lanes = random.take();

    for (int i = 0; i < n; ++i)
    {
        const Vec4 hz = frequency(s, block.pitch[i] + block.offset);

        // The shared generator advances on every frame, taken or not: one draw for the slow
        // generator, then one for the fast.
        Vec4 slowDraw, fastDraw;
        SharedLaneRandom::drawTwo(lanes, slowDraw, fastDraw);
        stepGenerator(slow, slowRate, slowDraw);
        stepGenerator(fast, fastRate, fastDraw);
        Vec4 drift = Vec4(1.0f) + (slow.smoothed + fast.smoothed) * depth;
        if (block.pairedDrift)
            drift = dsp::duplicateLow(drift);

        steps[i] = vec4::min(hz * drift * invFs, one);
    }
    random.give(lanes);
    s.slowDrift = slow;
    s.fastDrift = fast;
    state = s;
}

void VCOBase::passOver() noexcept
{
    const int n = dsp->blockFrames < DspGlobals::maxBlockFrames ? dsp->blockFrames : DspGlobals::maxBlockFrames;
    if (n > 0)
        random.give(SharedLaneRandom::skip(random.take(), 2u * static_cast<uint32_t>(n)));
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
