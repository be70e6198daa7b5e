/*
 * Renders a four-lane envelope with a delay before the attack and a hold after it. Each block that
 * is not idle first computes coefficients and stage lengths, then applies gates and triggers to
 * the stages, then advances the level. Delay and hold are timed by per-lane frame counters that
 * persist across blocks and are cleared whenever a note starts or retriggers. When every lane is
 * in decay or release, the shared renderer of the base class replaces the full frame loop. The
 * open-gate lanes are published last, from the finished gate buffer.
 */
#include "modules/envelopes/DAHDSRNode.h"

#include "graph/Graph.h"

#include <cmath>

namespace zelk
{
DAHDSRNode::DAHDSRNode(Graph* g, const std::string& nodeName, ADSRNodeVariation v, int base, int keyboardGatePort,
                       int keyboardTriggerPort, int gateRoutingParamNode, float scale, float, ADSRTriggerMode mode,
                       bool aux)
    : EnvelopeBase(g, base, v, keyboardGatePort, keyboardTriggerPort, gateRoutingParamNode, mode, aux),
      timeScale(scale)
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { del, "del", PortDirection::input },
        { att, "att", PortDirection::input },
        { hol, "hol", PortDirection::input },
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
    // Stage value 0 is delay, so a lane left at zero would run through a whole envelope without a
    // note.
    for (auto& s : stage)
        s = release;
}

// Control 1 gives 1 s and 0.5 gives 0.01 s. At 0.01 both pieces give about 0.00011 s, so the curve
// has no jump there, and the linear piece lets control 0 reach exactly 0, which the exponential
// never does.
double DAHDSRNode::stageSeconds(float x) noexcept
{
    const double v = x;
    return x > 0.0100002f ? std::exp(9.210340371891 * v) * 0.0001 : 0.010964580708385832 * v;
}

// An unknown variation returns false before k is changed, stage lengths included; the caller must
// then not render.
bool DAHDSRNode::computeCoefficients() noexcept
{
    const float delayControl = envelope::timeControl(port(del));
    const float attackControl = envelope::timeControl(port(att));
    const float holdControl = envelope::timeControl(port(hol));
    const float decayControl = envelope::timeControl(port(dec));
    const float releaseControl = envelope::timeControl(port(rel));
    const float sustain = envelope::sustainControl(port(sus));
    const float r = referenceRate();
    const float fs = dsp->fs;

    switch (variation)
    {
        case ADSRNodeVariation::linearAttack:
            k.attack = static_cast<float>(1.0 / (envelope::linearAttackSeconds(attackControl) * fs));
            k.decay = envelope::atRate(envelope::curveT(decayControl), r, fs);
            k.release = envelope::atRate(envelope::curveT(releaseControl), r, fs);
            k.damp = Vec4(envelope::fixedStep(0.0022463456f, r, fs));
            break;
        case ADSRNodeVariation::curveS:
            k.attack = envelope::atRate(envelope::attackCurve(attackControl), r, fs);
            k.decay = envelope::atRate(envelope::curveS(decayControl), r, fs);
            k.release = envelope::atRate(envelope::curveS(releaseControl), r, fs);
            k.damp = Vec4(envelope::fixedStep(0.0022463456f, r, fs));
            break;
        case ADSRNodeVariation::curveT:
        {
            k.attack = envelope::atRate(envelope::attackCurve(attackControl), r, fs);
            k.decay = envelope::atRate(envelope::curveT(decayControl), r, fs);
            k.release = envelope::atRate(envelope::curveT(releaseControl), r, fs);
            const float quick = envelope::fixedStep(0.008848253f, r, fs);
            // This is why damp is a Vec4 in this node: in this variation lane 3 uses a step about
            // a quarter as large as the other lanes, so its damp takes longer.
            k.damp = Vec4(quick, quick, quick, envelope::fixedStep(0.0022463456f, r, fs));
            break;
        }
        default:
            return false;
    }
    k.sustainTarget = sustain * 0.99f;

    // Lengths are counted at the oversampled rate, because the frame loop runs at it. With factor
    // 2, 48000 Hz and a time scale of 2, a control of 0.5 gives 2 * 0.01 * 96000 = 1920 frames.
    // Lengths may be fractional: 10.5 is reached when the count is 11.
    const double framesPerSecond = static_cast<double>(dsp->factor) * static_cast<double>(dsp->sampleRate);
    k.delayFrames = static_cast<float>(timeScale * stageSeconds(delayControl) * framesPerSecond);
    k.holdFrames = static_cast<float>(timeScale * stageSeconds(holdControl) * framesPerSecond);
    return true;
}

// A trigger with legato off comes first, then a rising gate, then a closed gate. A gate that
// closes during the delay sends the lane to release, so a note shorter than its delay never
// reaches the attack. If it closes during the hold, release waits for the first block that finds
// the lane past the hold.
void DAHDSRNode::lanePass(const Gates& gates) noexcept
{
    const bool legatoOn = legato();
    for (int lane = 0; lane < 4; ++lane)
    {
        const float g = gates.gate[lane];
        if (!legatoOn && gates.trigger[lane] != 0.0f)
        {
            // "Add" skips the damp: the delay stage starts at once, from the current level.
            stage[lane] = getAddRetrigger() ? delay : damp;
            // Cleared already at the start of a damp: the counters stand still during it, so the
            // delay that follows counts from 0.
            delayCount.set(lane, 0.0f);
            holdCount.set(lane, 0.0f);
            continue;
        }
        // A new note restarts the delay from any stage, a running hold included.
        if (g == 1.0f && previousGate[lane] != 1.0f)
        {
            stage[lane] = delay; // holding the level it had
            delayCount.set(lane, 0.0f);
            holdCount.set(lane, 0.0f);
        }
        else if (g == 0.0f && stage[lane] != hold)
        {
            // A running hold always plays to its end.
            stage[lane] = release;
            releaseStart[lane] = 1;
        }
    }
    // Lanes that were retriggered above are included. Otherwise the next block would take their
    // open gate for a new note and cut the damp short.
    for (int lane = 0; lane < 4; ++lane)
        previousGate[lane] = gates.gate[lane];
}

// Works on local copies of stage, level, display and counters, and stores them after the last
// frame so that the next block continues from there.
template <bool linearAttack, bool tracking>
void DAHDSRNode::renderFrames() noexcept
{
    forgetHeldOutputs();
    const int n = dsp->blockFrames;
    Vec4* out = port(pOut).main;
    Vec4* gateSignal = port(gateOut).main;
    Vec4* displayOut = port(pOut).phase;

    const Vec4 one(1.0f);
    const Vec4 zero(0.0f);
    const envelope::StageRates rates { Vec4(k.attack), Vec4(k.decay), Vec4(k.release), k.damp, Vec4(k.sustainTarget) };
    // All stages take part here, unlike in the plain ADSR, and the last slot sends a finished damp
    // to the delay.
    const envelope::StageCodes codes { Vec4(static_cast<float>(delay)), Vec4(static_cast<float>(attack)),
                                       Vec4(static_cast<float>(hold)),  Vec4(static_cast<float>(decay)),
                                       Vec4(static_cast<float>(damp)),  Vec4(static_cast<float>(delay)) };
    const Vec4 attackK = rates.attack, decayK = rates.decay, releaseK = rates.release;
    const Vec4 delayLength(k.delayFrames), holdLength(k.holdFrames);
    // A count of 0 already satisfies a length of 0. The masks matter most for the display, where
    // they show a skipped stage at its end instead of its start.
    const Vec4 noDelay = vec4::equal(delayLength, zero);
    const Vec4 noHold = vec4::equal(holdLength, zero);

    Vec4 st = loadStages();
    Vec4 j = level;
    Vec4 d = display;
    Vec4 delayed = delayCount;
    Vec4 held = holdCount;

    for (int i = 0; i < n; ++i)
    {
        // Tested with the counts from before this frame; they are raised only after the step, for
        // the lanes it reports in delay or hold.
        const Vec4 delayDone = vec4::bitOr(vec4::greaterEqual(delayed, delayLength), noDelay);
        const Vec4 holdDone = vec4::bitOr(vec4::greaterEqual(held, holdLength), noHold);
        envelope::StageLanes in;
        j = envelope::stepStages<true, linearAttack>(st, j, rates, codes, delayDone, holdDone, in);
        envelope::writeLevel(j, out[i], gateSignal[i]);

        if constexpr (tracking)
        {
            // The display gives each stage a fifth of 0..1. In a delay of 1000 frames, frame 500
            // shows 500 * 0.2 / 1000 = 0.1. The maximum with 1 keeps a zero length out of the
            // division.
            const Vec4 delayShown = vec4::select(
                noDelay, Vec4(0.2f), vec4::min(delayed * 0.2f / vec4::max(delayLength, one), Vec4(0.2f)));
            const Vec4 holdShown = vec4::select(
                noHold, Vec4(0.6f), vec4::min(Vec4(0.4f) + held * 0.2f / vec4::max(holdLength, one), Vec4(0.6f)));
            // A coefficient of 0 would leave the display standing still, so the segment is shown
            // at its end instead.
            const Vec4 attackShown = vec4::select(vec4::equal(attackK, zero), Vec4(0.4f), d + attackK * 0.2f);
            const Vec4 decayShown =
                vec4::select(vec4::equal(decayK, zero), Vec4(0.8f), d + (Vec4(0.8f) - d) * decayK);
            const Vec4 releaseShown = vec4::select(vec4::equal(releaseK, zero), one, d + (one - d) * releaseK);
            const Vec4 shown = vec4::select(
                in.delay, delayShown,
                vec4::select(in.attack, attackShown,
                             vec4::select(in.hold, holdShown,
                                          vec4::select(in.decay, decayShown,
                                                       vec4::select(in.damp, zero, releaseShown)))));
            d = vec4::clamp(shown, zero, one);
            displayOut[i] = d;
        }

        // A lane mask ANDed with the bits of 1.0 gives 1 where it is set and 0 elsewhere, so each
        // lane counts without a branch.
        delayed += vec4::bitAnd(in.delay, one);
        held += vec4::bitAnd(in.hold, one);
    }

    level = j;
    display = d;
    delayCount = delayed;
    holdCount = held;
    storeStages(st);
}

void DAHDSRNode::process()
{
    renderBlock();
    publishGate(port(gateOut));
}

void DAHDSRNode::renderBlock() noexcept
{
    if (skipIdle(pOut, 2))
    {
        forgetHeldOutputs(); // cleared
        return;
    }

    if (phaseTracking)
        exportLastPhase(port(pOut), *dsp);

    const bool valid = computeCoefficients();
    // Has to run before the settled test below, since it can move a lane into delay or damp, which
    // the short path cannot render.
    lanePass(blockGates(port(gate), port(trigger)));
    if (!valid)
        return;

    // Delay and hold count frames and attack and damp change stage: those need the full loop.
    bool settled = !phaseTracking;
    for (int32_t s : stage)
        settled = settled && s != delay && s != attack && s != hold && s != damp;

    if (settled)
    {
        // The stages stay as they are here; only a gate or trigger in a later block moves a lane
        // on.
        renderDecayOrRelease(decay, k.sustainTarget, k.decay, k.release, port(pOut), port(gateOut));
    }
    else if (variation == ADSRNodeVariation::linearAttack)
    {
        phaseTracking ? renderFrames<true, true>() : renderFrames<true, false>();
    }
    else
    {
        phaseTracking ? renderFrames<false, true>() : renderFrames<false, false>();
    }

    if (dsp->blockFrames > 0)
        for (auto& flag : releaseStart)
            flag = 0;
}
} // namespace zelk
