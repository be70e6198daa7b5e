/*
 * Prepares each block for the waveform loop shared by the oscillator nodes: gate and key reset, a
 * width signal, and the drifting phase step per frame. A node's process calls keyResetLanes, then
 * prepareDrift, then render, whose frame loop has computeSteps fill the steps array before it
 * reads it. The drift generator is shared between nodes, so rendering a block and passing over it
 * both advance it by two draws per frame.
 */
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

// A lane triggers when its gate is 1 now and was not 1 at the previous call, so a held gate fires
// once. The gate is stored whatever keyReset says, so switching key reset on under a held note
// restarts nothing.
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
    // The drift phase falls back by 2 at a wrap, so a rate of 0.5 brings a new slow value every 4
    // seconds.
    slowStep = Vec4(state.slowDrift.rate * dsp->invFs);
    fastStep = Vec4(state.fastDrift.rate * dsp->invFs);
}

void VCOBase::computeSteps(const Block& block, FrameState& state) noexcept
{
    FrameState s = state;
    const Vec4 invFs(dsp->invFs);
    const Vec4 one(1.0f), two(2.0f);
    const int n = block.frames < DspGlobals::maxBlockFrames ? block.frames : DspGlobals::maxBlockFrames;
    DriftGenerator slow = s.slowDrift, fast = s.fastDrift;
    const Vec4 slowRate = slowStep, fastRate = fastStep;
    const float depth = driftDepth;
    const SharedLaneRandom::Lanes start = random.take();

    for (int i = 0; i < n; ++i)
    {
        const Vec4 hz = frequency(s, block.pitch[i] + block.offset);

        // Each frame takes two draws from the shared generator, one for the slow generator,
        // then one for the fast, but a draw only matters on a frame where its generator's
        // phase passes 1 (at most 90 times a second): there both are found from the block's
        // first state.
        slow.phase += slowRate;
        fast.phase += fastRate;
        const Vec4 slowWrapped = vec4::greaterThan(slow.phase, one);
        const Vec4 fastWrapped = vec4::greaterThan(fast.phase, one);
        if (vec4::anyTrue(vec4::bitOr(slowWrapped, fastWrapped))) [[unlikely]]
        {
            // On frame 10 this skips the 20 draws of frames 0 to 9. Both draws are taken even if
            // one phase wrapped, so the fast generator still gets the second of the pair.
            SharedLaneRandom::Lanes at = SharedLaneRandom::skip(start, 2u * static_cast<uint32_t>(i));
            const Vec4 slowDraw = SharedLaneRandom::draw(at);
            const Vec4 fastDraw = SharedLaneRandom::draw(at);
            slow.held = vec4::select(slowWrapped, slowDraw, slow.held);
            slow.phase = vec4::select(slowWrapped, slow.phase - two, slow.phase);
            fast.held = vec4::select(fastWrapped, fastDraw, fast.held);
            fast.phase = vec4::select(fastWrapped, fast.phase - two, fast.phase);
        }
        slow.smoothed = (slow.smoothed - slow.held) * slow.coefficient + slow.held;
        fast.smoothed = (fast.smoothed - fast.held) * fast.coefficient + fast.held;
        Vec4 drift = Vec4(1.0f) + (slow.smoothed + fast.smoothed) * depth;
        if (block.pairedDrift)
            drift = dsp::duplicateLow(drift);

        // At most one cycle per frame: with the accumulator below 1, the sum stays below 2 and the
        // single subtraction in renderFrames is enough to wrap it.
        steps[i] = vec4::min(hz * drift * invFs, one);
    }
    if (n > 0)
        random.give(SharedLaneRandom::skip(start, 2u * static_cast<uint32_t>(n)));
    s.slowDrift = slow;
    s.fastDrift = fast;
    state = s;
}

// The frame count is limited as in computeSteps, otherwise the draws other nodes receive would
// depend on whether this one was rendered.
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
    // This takes scratch buffer 0, so a caller must keep its own data elsewhere. The exact 0.5
    // lets render choose the uncompressed waveforms.
    Vec4* constant = graph->scratchBuffers[0];
    for (int i = 0; i < dsp->blockFrames; ++i)
        constant[i] = Vec4(0.5f);
    return constant;
}
} // namespace zelk
