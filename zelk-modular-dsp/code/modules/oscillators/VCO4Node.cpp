/*
 * Runs four independent oscillators, one per lane, with optional hard sync to an outside signal.
 * Process turns the ports into a Block, applies the key reset to the stored phase and hands both
 * to the shared render loop together with a sync object. That object acts after a frame's read
 * phase is taken, so a restart is heard from the next frame on.
 */
#include "modules/oscillators/VCO4Node.h"

namespace zelk
{
namespace
{
// Hard sync: where the sync signal changes sign, the cycle restarts with the part of the
// step that lies after the zero crossing.
struct ExternalSync
{
    const Vec4* signal;

    void operator()(int i, Vec4 dt, Vec4& accumulator, Vec4& previous) const noexcept
    {
        const Vec4 s = signal[i];
        // The difference test rules out a signal resting at 0, whose product also passes the
        // second test, and keeps the divisor below from being 0. From -0.25 to 0.75 the crossing
        // leaves 0.75 / 1.0 of the step, so the phase restarts at 0.75 * dt.
        const Vec4 crossed = vec4::bitAnd(vec4::greaterThan(vec4::abs(previous - s), Vec4(1.1754944e-38f)),
                                          vec4::lessEqual(previous * s, Vec4(0.0f)));
        if (vec4::anyTrue(crossed))
        {
            // Opposite signs keep the fraction within 0..1; overflowing inputs give 0.
            const Vec4 after = vec4::clamp(s / (s - previous), Vec4(0.0f), Vec4(1.0f)) * dt;
            // With a step of 1 and a fraction of 1 the result would be 1, but the accumulator has
            // to stay below 1, so it becomes 0.
            const Vec4 restarted = vec4::bitAnd(vec4::lessThan(after, Vec4(1.0f)), after);
            accumulator = vec4::select(crossed, restarted, accumulator);
        }
        previous = s;
    }
};
} // namespace

VCO4Node::VCO4Node(Graph* g, const std::string& nodeName, VCONodeVariation, int base, int keyboardGatePort,
                   int keyboardTriggerPort, int gateRoutingParamNode)
    : VCOBase(g, base, keyboardGatePort, keyboardTriggerPort, gateRoutingParamNode,
              sharedGenerator(SharedGenerator::vco4Node))
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { in, "in", PortDirection::input },
        { semi, "semi", PortDirection::input },
        { range, "range", PortDirection::input },
        { wave, "wave", PortDirection::input },
        { phase, "phase", PortDirection::input },
        { width, "width", PortDirection::input },
        { keyReset, "keyReset", PortDirection::input },
        { gateIn, "gateIn", PortDirection::gateInput },
        { triggerIn, "triggerIn", PortDirection::gateInput },
        { syncEnabled, "syncEnabled", PortDirection::input },
        { sync, "sync", PortDirection::input },
        { out, "out", PortDirection::output, 1000.0f },
    };
    claimPorts(ports);
    keepPhase(out);
}

void VCO4Node::process()
{
    Port& output = port(out);
    // Evaluated ahead of the idle return so that previousGate keeps following the gate while the
    // node is skipped.
    const Vec4 reset = keyResetLanes(blockGate(port(gateIn)), port(keyReset).collectOne());

    if (skipIdle(out, 1))
        return;

    if (phaseTracking)
        exportLastPhase(output, *dsp);

    Block block;
    block.width = widthInput(port(width));
    block.pitch = port(in).collect();
    block.phase = port(phase).collect();
    // Both offsets are octaves read once per block: a pitch of 5 with semi 0.75 and range 0 totals
    // 5.75, about 440 Hz.
    block.offset = port(semi).collectOne() + port(range).collectOne();
    block.out = &output;
    block.frames = dsp->blockFrames;
    block.pairedDrift = false;
    const int waveform = VCO::waveformOf(port(wave).collectOne()[0]);
    const bool synced = port(syncEnabled).collectOne()[0] > 0.0f;

    prepareDrift();
    state.accumulator = vec4::bitAndNot(reset, state.accumulator);

    if (synced)
    {
        ExternalSync s { port(sync).collect() };
        render(waveform, block, s);
    }
    else
    {
        NoSync s;
        render(waveform, block, s);
    }
}
} // namespace zelk
