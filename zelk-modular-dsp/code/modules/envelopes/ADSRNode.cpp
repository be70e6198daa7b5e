/*
 * Renders a four-lane attack, decay and release envelope one block at a time. For each block that
 * is not idle, renderBlock() turns the controls into coefficients, lets lanePass() move the stages
 * from the gates and triggers, and then advances the level. If no lane can leave its stage by
 * itself, the shared decay and release renderer does this; otherwise renderFrames() steps level
 * and stage together. Gates are sampled once per block, so notes start and end on block
 * boundaries, while stage, level and previousGate carry over to the next block.
 */
#include "modules/envelopes/ADSRNode.h"

#include "graph/Graph.h"

namespace zelk
{
ADSRNode::ADSRNode(Graph* g, const std::string& nodeName, ADSRNodeVariation v, int base, int keyboardGatePort,
                   int keyboardTriggerPort, int gateRoutingParamNode, ADSRTriggerMode mode, bool aux)
    : EnvelopeBase(g, base, v, keyboardGatePort, keyboardTriggerPort, gateRoutingParamNode, mode, aux)
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { att, "att", PortDirection::input },
        { dec, "dec", PortDirection::input },
        { rel, "rel", PortDirection::input },
        { sus, "sus", PortDirection::input },
        { gate, "gate", PortDirection::gateInput },
        { trigger, "trigger", PortDirection::gateInput },
        { pOut, "p_out", PortDirection::output, 10000.0f },
        { gateOut, "gate_out", PortDirection::output },
    };
    claimPorts(ports);
    keepPhase(pOut);
    // Stage value 0 is attack, so a lane left at zero would begin to rise without a note.
    for (auto& s : stage)
        s = release;
}

// Returns false for an unknown variation and leaves k as it was; the caller must then not render.
bool ADSRNode::computeCoefficients() noexcept
{
    const float attackControl = envelope::timeControl(port(att));
    const float decayControl = envelope::timeControl(port(dec));
    const float releaseControl = envelope::timeControl(port(rel));
    const float sustain = envelope::sustainControl(port(sus));
    const float r = referenceRate();
    const float fs = dsp->fs;

    switch (variation)
    {
        case ADSRNodeVariation::linearAttack:
            // The linear attack is a step per sample and already contains fs: 0.002 s at 48000 Hz
            // gives 1/96. The other coefficients take their rate conversion from atRate or
            // fixedStep.
            k.attack = static_cast<float>(1.0 / (envelope::linearAttackSeconds(attackControl) * fs));
            k.decay = envelope::atRate(envelope::curveT(decayControl), r, fs);
            k.release = envelope::atRate(envelope::curveT(releaseControl), r, fs);
            k.damp = envelope::fixedStep(0.008848253f, r, fs);
            break;
        case ADSRNodeVariation::curveS:
            k.attack = envelope::atRate(envelope::attackCurve(attackControl), r, fs);
            k.decay = envelope::atRate(envelope::curveS(decayControl), r, fs);
            k.release = envelope::atRate(envelope::curveS(releaseControl), r, fs);
            k.damp = envelope::fixedStep(0.0022463456f, r, fs);
            break;
        case ADSRNodeVariation::curveT:
            k.attack = envelope::atRate(envelope::attackCurve(attackControl), r, fs);
            k.decay = envelope::atRate(envelope::curveT(decayControl), r, fs);
            k.release = envelope::atRate(envelope::curveT(releaseControl), r, fs);
            // Here the damp comes from the public dampTime, so a new value acts from the next
            // rendered block. The default 0.0634 gives about 0.00224 before the rate conversion,
            // close to the fixed step of curveS.
            k.damp = envelope::atRate(envelope::curveT(dampTime), r, fs);
            break;
        default:
            return false;
    }
    // A sustain control of 1 gives a target of 0.99, just below full level.
    k.sustainTarget = sustain * 0.99f;
    return true;
}

// Makes one decision per lane and block. With legato off a trigger wins over the gate, even a
// closed one; such a lane goes to release in the next block unless another trigger arrives. Apart
// from triggers only gate values of exactly 1 and 0 act, and any other value leaves the stage
// alone.
void ADSRNode::lanePass(const Gates& gates) noexcept
{
    const bool legatoOn = legato();
    for (int lane = 0; lane < 4; ++lane)
    {
        const float g = gates.gate[lane];
        if (!legatoOn && gates.trigger[lane] != 0.0f)
        {
            stage[lane] = getAddRetrigger() ? attack : damp;
            continue;
        }
        if (g == 1.0f && previousGate[lane] != 1.0f)
        {
            stage[lane] = attack; // from wherever the level is
        }
        else if (g == 0.0f && stage[lane] != release)
        {
            stage[lane] = release;
            releaseStart[lane] = 1;
        }
    }
    // This also covers the lanes that left the loop above early. Without it a retriggered lane
    // would show a rising gate in the next block and jump from damp to attack.
    for (int lane = 0; lane < 4; ++lane)
        previousGate[lane] = gates.gate[lane];
}

// The flags are template arguments so that the frame loop tests neither. State is worked on in
// local copies and written back once at the end.
template <bool linearAttack, bool tracking>
void ADSRNode::renderFrames() noexcept
{
    // The buffers are about to receive moving values, so a constant remembered from an earlier
    // steady block no longer describes them.
    forgetHeldOutputs();
    const int n = dsp->blockFrames;
    Vec4* out = port(pOut).main;
    Vec4* gateSignal = port(gateOut).main;
    Vec4* displayOut = port(pOut).phase;

    const Vec4 one(1.0f);
    const Vec4 zero(0.0f);
    const envelope::StageRates rates { Vec4(k.attack), Vec4(k.decay), Vec4(k.release), Vec4(k.damp),
                                       Vec4(k.sustainTarget) };
    // No stage has the value -1, so the delay and hold slots of the shared stepper never match a
    // lane. The last slot is the stage that follows damp.
    const Vec4 noStage(-1.0f);
    const envelope::StageCodes codes { noStage, Vec4(static_cast<float>(attack)), noStage,
                                       Vec4(static_cast<float>(decay)), Vec4(static_cast<float>(damp)),
                                       Vec4(static_cast<float>(attack)) };
    const Vec4 attackK = rates.attack, decayK = rates.decay, releaseK = rates.release;

    Vec4 st = loadStages();
    Vec4 j = level;
    Vec4 d = display;

    for (int i = 0; i < n; ++i)
    {
        envelope::StageLanes in;
        j = envelope::stepStages<false, linearAttack>(st, j, rates, codes, zero, zero, in);
        envelope::writeLevel(j, out[i], gateSignal[i]);

        if constexpr (tracking)
        {
            // Display curve: a third of the way per segment; a segment that stops moving shows
            // its end.
            Vec4 segAttack = d + attackK * 0.33f;
            // Attack adds a third of its coefficient per frame, so a linear step of 1/96 covers
            // 0.33 in 96 frames. Decay and release instead close a fraction of the remaining
            // distance to 0.66 and 1.
            Vec4 segDecay = d + (Vec4(0.66f) - d) * decayK;
            Vec4 segRelease = d + (one - d) * releaseK;
            segAttack = vec4::select(vec4::equal(segAttack, d), Vec4(0.33f), segAttack);
            segDecay = vec4::select(vec4::equal(segDecay, d), Vec4(0.66f), segDecay);
            segRelease = vec4::select(vec4::equal(segRelease, d), one, segRelease);
            // Release is the fallback, so a lane in none of the three masks shows the release
            // segment.
            const Vec4 shown = vec4::select(
                in.attack, segAttack, vec4::select(in.decay, segDecay, vec4::select(in.damp, zero, segRelease)));
            d = vec4::clamp(shown, zero, one);
            displayOut[i] = envelope::shape(d);
        }
    }

    level = j;
    display = d;
    storeStages(st);
}

void ADSRNode::process()
{
    renderBlock();
    // Runs after every renderBlock(), including its early returns, so the open lanes always follow
    // what the gate buffer holds.
    publishGate(port(gateOut));
}

void ADSRNode::renderBlock() noexcept
{
    if (skipIdle(pOut, 2))
    {
        forgetHeldOutputs(); // cleared
        return;
    }

    Port& output = port(pOut);
    if (phaseTracking)
        exportLastPhase(output, *dsp);

    const bool valid = computeCoefficients();
    // Runs even when the variation is unknown, so stage and previousGate keep following the notes.
    lanePass(blockGates(port(gate), port(trigger)));
    if (!valid)
        return;

    // Only attack and damp end by themselves within a block. One lane in either of them sends all
    // four through the full loop, as does phase tracking, because the short path writes no display
    // curve.
    bool settled = !phaseTracking;
    for (int32_t s : stage)
        settled = settled && s != attack && s != damp;

    if (settled)
    {
        renderDecayOrRelease(decay, k.sustainTarget, k.decay, k.release, output, port(gateOut));
    }
    else if (variation == ADSRNodeVariation::linearAttack)
    {
        phaseTracking ? renderFrames<true, true>() : renderFrames<true, false>();
    }
    else
    {
        phaseTracking ? renderFrames<false, true>() : renderFrames<false, false>();
    }

    if (variation == ADSRNodeVariation::curveT && dsp->blockFrames > 0)
        for (auto& flag : releaseStart)
            flag = 0;
}
} // namespace zelk
