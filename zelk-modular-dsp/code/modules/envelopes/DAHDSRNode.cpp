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
    claimPort(del, "del", 1);
    claimPort(att, "att", 1);
    claimPort(hol, "hol", 1);
    claimPort(dec, "dec", 1);
    claimPort(rel, "rel", 1);
    claimPort(sus, "sus", 1);
    claimPort(gate, "gate", 5);
    claimPort(trigger, "trigger", 5);
    claimPort(pOut, "p_out", 2, 10000.0f);
    claimPort(gateOut, "gate_out", 2);
    for (int32_t& s : stage)
        s = release;
}

double DAHDSRNode::stageSeconds(float x) noexcept
{
    const double v = x;
    return x > 0.0100002f ? std::exp(9.210340371891 * v) * 0.0001 : 0.010964580708385832 * v;
}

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
            k.damp = Vec4(quick, quick, quick, envelope::fixedStep(0.0022463456f, r, fs));
            break;
        }
        default:
            return false;
    }
    k.sustainTarget = sustain * 0.99f;

    const double framesPerSecond = static_cast<double>(dsp->factor) * static_cast<double>(dsp->sampleRate);
    k.delayFrames = static_cast<float>(timeScale * stageSeconds(delayControl) * framesPerSecond);
    k.holdFrames = static_cast<float>(timeScale * stageSeconds(holdControl) * framesPerSecond);
    return true;
}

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
            delayCount.set(lane, 0.0f);
            holdCount.set(lane, 0.0f);
            continue;
        }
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
    for (int lane = 0; lane < 4; ++lane)
        previousGate[lane] = gates.gate[lane];
}

template <bool linearAttack, bool tracking>
void DAHDSRNode::renderFrames() noexcept
{
    const int n = dsp->blockFrames;
    Vec4* out = port(pOut).main;
    Vec4* gateSignal = port(gateOut).main;
    Vec4* displayOut = port(pOut).phase;

    const Vec4 one(1.0f);
    const Vec4 zero(0.0f);
    const Vec4 top(envelope::attackTarget);
    const Vec4 silence(envelope::silence);
    const Vec4 attackK(k.attack), decayK(k.decay), releaseK(k.release), dampK(k.damp);
    const Vec4 sustainTarget(k.sustainTarget);
    const Vec4 delayLength(k.delayFrames), holdLength(k.holdFrames);
    const Vec4 noDelay = vec4::equal(delayLength, zero);
    const Vec4 noHold = vec4::equal(holdLength, zero);
    const Vec4 stDelay(static_cast<float>(delay)), stAttack(static_cast<float>(attack)),
        stHold(static_cast<float>(hold)), stDecay(static_cast<float>(decay)),
        stDamp(static_cast<float>(damp));

    Vec4 st(static_cast<float>(stage[0]), static_cast<float>(stage[1]), static_cast<float>(stage[2]),
            static_cast<float>(stage[3]));
    Vec4 j = level;
    Vec4 d = display;
    Vec4 delayed = delayCount;
    Vec4 held = holdCount;

    for (int i = 0; i < n; ++i)
    {
        const Vec4 candAttack = linearAttack ? j + attackK : j + (top - j) * attackK;
        const Vec4 candDecay = j + (sustainTarget - j) * decayK;
        const Vec4 candRelease = j - releaseK * j;
        const Vec4 candDamp = j - dampK;

        // Each test sees the stage the previous one left: zero delay and hold pass in one frame.
        st = vec4::select(vec4::bitAnd(vec4::equal(st, stDelay),
                                       vec4::bitOr(vec4::greaterEqual(delayed, delayLength), noDelay)),
                          stAttack, st);
        st = vec4::select(vec4::bitAnd(vec4::equal(st, stAttack), vec4::greaterThan(candAttack, one)), stHold, st);
        st = vec4::select(vec4::bitAnd(vec4::equal(st, stHold), vec4::bitOr(vec4::greaterEqual(held, holdLength), noHold)),
                          stDecay, st);
        st = vec4::select(vec4::bitAnd(vec4::equal(st, stDamp), vec4::lessThan(candDamp, silence)), stDelay, st);

        const Vec4 inDelay = vec4::equal(st, stDelay);
        const Vec4 inAttack = vec4::equal(st, stAttack);
        const Vec4 inHold = vec4::equal(st, stHold);
        const Vec4 inDecay = vec4::equal(st, stDecay);
        const Vec4 inDamp = vec4::equal(st, stDamp);
        const Vec4 next = vec4::select(
            vec4::bitOr(inDelay, inHold), j,
            vec4::select(inAttack, candAttack,
                         vec4::select(inDecay, candDecay, vec4::select(inDamp, candDamp, candRelease))));
        // Held within the attack's reach: a sustain far above 1 must not fold the shape back
        // toward silence (or overflow).
        j = vec4::clamp(next, zero, top);

        const Vec4 o = envelope::shape(j);
        out[i] = vec4::clamp(o, zero, one) * envelope::range;
        gateSignal[i] = vec4::bitAnd(vec4::greaterEqual(o, silence), one);

        if constexpr (tracking)
        {
            const Vec4 delayShown = vec4::select(
                noDelay, Vec4(0.2f), vec4::min(delayed * 0.2f / vec4::max(delayLength, one), Vec4(0.2f)));
            const Vec4 holdShown = vec4::select(
                noHold, Vec4(0.6f), vec4::min(Vec4(0.4f) + held * 0.2f / vec4::max(holdLength, one), Vec4(0.6f)));
            const Vec4 attackShown = vec4::select(vec4::equal(attackK, zero), Vec4(0.4f), d + attackK * 0.2f);
            const Vec4 decayShown =
                vec4::select(vec4::equal(decayK, zero), Vec4(0.8f), d + (Vec4(0.8f) - d) * decayK);
            const Vec4 releaseShown = vec4::select(vec4::equal(releaseK, zero), one, d + (one - d) * releaseK);
            const Vec4 shown = vec4::select(
                inDelay, delayShown,
                vec4::select(inAttack, attackShown,
                             vec4::select(inHold, holdShown,
                                          vec4::select(inDecay, decayShown,
                                                       vec4::select(inDamp, zero, releaseShown)))));
            d = vec4::clamp(shown, zero, one);
            displayOut[i] = d;
        }

        delayed += vec4::bitAnd(inDelay, one);
        held += vec4::bitAnd(inHold, one);
    }

    level = j;
    display = d;
    delayCount = delayed;
    holdCount = held;
    for (int lane = 0; lane < 4; ++lane)
        stage[lane] = static_cast<int32_t>(st[lane]);
}

void DAHDSRNode::process()
{
    if (skipIdle(pOut, 2))
        return;

    if (phaseTracking)
        exportLastPhase(port(pOut), *dsp);

    const bool valid = computeCoefficients();
    lanePass(blockGates(port(gate), port(trigger)));
    if (!valid)
        return;

    // Delay and hold count frames and attack and damp change stage: those need the full loop.
    bool settled = !phaseTracking;
    for (int32_t s : stage)
        settled = settled && s != delay && s != attack && s != hold && s != damp;

    if (settled)
    {
        Vec4 target, coefficient;
        for (int lane = 0; lane < 4; ++lane)
        {
            target.set(lane, stage[lane] == decay ? k.sustainTarget : 0.0f);
            coefficient.set(lane, stage[lane] == decay ? k.decay : k.release);
        }
        renderSettled(target, coefficient, port(pOut), port(gateOut));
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
        for (int32_t& flag : releaseStart)
            flag = 0;
}
} // namespace zelk
