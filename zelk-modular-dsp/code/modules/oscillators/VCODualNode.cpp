/*
 * Renders two oscillators for each of two voices in one pass by laying both out across the four
 * lanes. Process copies the voice's pitch into B's lanes, builds separate offsets and phases
 * there, and passes the result to the shared render loop. With sync on, PairSync watches A's
 * accumulator and rewrites B's, using the previous accumulator kept in the shared frame state.
 */
#include "modules/oscillators/VCODualNode.h"

#include "graph/Graph.h"

namespace zelk
{
namespace
{
// B restarts from its phase input whenever A of the same voice wraps. The phase input is a
// modulation destination and may leave 0..1, so only its fractional part is taken.
struct PairSync
{
    const Vec4* phase;

    void operator()(int i, Vec4, Vec4& accumulator, Vec4& previous) const noexcept
    {
        // A phase that did not grow counts as a wrap: from 0.98 a step of 0.05 leads to 0.03,
        // which is below 0.98. A step of 0 also meets the test. The mask of lanes 0/1 is then
        // moved to lanes 2/3, so A itself runs on.
        const Vec4 wrapped = vec4::bitOr(vec4::equal(accumulator, Vec4(0.0f)), vec4::lessEqual(accumulator, previous));
        const Vec4 restartB = dsp::lowToHigh(wrapped);
        accumulator = vec4::select(restartB, dsp::safeFract(phase[i]), accumulator);
        previous = accumulator;
    }
};
} // namespace

VCODualNode::VCODualNode(Graph* g, const std::string& nodeName, VCONodeVariation, int base, int keyboardGatePort,
                         int keyboardTriggerPort, int gateRoutingParamNode)
    : VCOBase(g, base, keyboardGatePort, keyboardTriggerPort, gateRoutingParamNode,
              sharedGenerator(SharedGenerator::vcoDualNode))
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { freq, "freq", PortDirection::input },
        { semi, "semi", PortDirection::input },
        { range, "range", PortDirection::input },
        { semi2, "semi2", PortDirection::input },
        { range2, "range2", PortDirection::input },
        { wave, "wave", PortDirection::input },
        { phase, "phase", PortDirection::input },
        { width, "width", PortDirection::input },
        { keyReset, "keyReset", PortDirection::input },
        { gateIn, "gateIn", PortDirection::gateInput },
        { triggerIn, "triggerIn", PortDirection::gateInput },
        { syncEnabled, "syncEnabled", PortDirection::input },
        { out, "out", PortDirection::output, 1000.0f },
    };
    claimPorts(ports);
    keepPhase(out);
}

void VCODualNode::process()
{
    Port& output = port(out);
    // Both oscillators of a voice see that voice's gate, so they reset together.
    const Vec4 gate = dsp::duplicateLow(blockGate(port(gateIn)));
    // This comes before the idle return because keyResetLanes must see the gate of every processed
    // block to recognise the next rise.
    const Vec4 reset = keyResetLanes(gate, port(keyReset).collectOne());

    if (skipIdle(out, 1))
        return;

    if (phaseTracking)
        exportLastPhase(output, *dsp);

    const int n = dsp->blockFrames;
    const Vec4 upper = vec4::notEqual(Vec4(0.0f, 0.0f, 1.0f, 1.0f), Vec4(0.0f)); // oscillator B
    // The ratio multiplies octaves, not Hz: with 1.5, a pitch input of 4 octaves becomes 6 for B,
    // which is two octaves up.
    const Vec4 ratio = vec4::select(upper, Vec4(frequencyRatio), Vec4(1.0f));

    // Private copies: the collected buffers may belong to other nodes.
    const Vec4* widthSignal = widthInput(port(width));
    const Vec4* pitchIn = port(freq).collect();
    // Buffers 1 and 2 are used here because widthInput may have put its constant in buffer 0,
    // which render still reads.
    Vec4* pitch = graph->scratchBuffers[1];
    for (int i = 0; i < n; ++i)
        pitch[i] = dsp::duplicateLow(pitchIn[i]) * ratio;
    const Vec4* phaseIn = port(phase).collect();
    Vec4* phaseB = graph->scratchBuffers[2];
    // The mask gives A's lanes a phase of +0. If B's input is +0 as well, render can leave out the
    // phase addition.
    for (int i = 0; i < n; ++i)
        phaseB[i] = vec4::bitAnd(upper, phaseIn[i]);

    const Vec4 semiA = port(semi).collectOne();
    const Vec4 semiB = port(semi2).collectOne();
    const Vec4 rangeA = port(range).collectOne();
    const Vec4 rangeB = port(range2).collectOne();
    const Vec4 semis = dsp::duplicateLow(semiA) + dsp::lowToHigh(semiB);
    // With semi 0.25, semi2 0.5, range 1, range2 2 and a ratio of 1, A is offset by 1.25 octaves
    // and B by 0.25 + 0.5 + 2 = 2.75.
    const Vec4 ranges = vec4::select(upper, dsp::duplicateLow(rangeB) * ratio, rangeA);

    Block block;
    block.pitch = pitch;
    block.offset = semis + ranges;
    block.phase = phaseB;
    block.width = widthSignal;
    block.out = &output;
    block.frames = n;
    // B takes A's drift factor, so the random drift does not detune the two against each other.
    block.pairedDrift = true;
    const int waveform = VCO::waveformOf(port(wave).collectOne()[0]);
    const bool synced = port(syncEnabled).collectOne()[0] > 0.0f;

    prepareDrift();
    state.accumulator = vec4::bitAndNot(reset, state.accumulator);

    if (synced)
    {
        PairSync s { phaseB };
        render(waveform, block, s);
    }
    else
    {
        NoSync s;
        render(waveform, block, s);
    }
}
} // namespace zelk
