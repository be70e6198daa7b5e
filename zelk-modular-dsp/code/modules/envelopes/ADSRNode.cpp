#include "modules/envelopes/ADSRNode.h"

#include "graph/Graph.h"

namespace zelk
{
ADSRNode::ADSRNode(Graph* g, const std::string& nodeName, ADSRNodeVariation v, int base, int keyboardGatePort,
                   int keyboardTriggerPort, int gateRoutingParamNode, ADSRTriggerMode mode, bool aux)
    : EnvelopeBase(g, base, v, keyboardGatePort, keyboardTriggerPort, gateRoutingParamNode, mode, aux)
{
    name = nodeName;
    claimPort(att, "att", 1);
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
            k.damp = envelope::atRate(envelope::curveT(dampTime), r, fs);
            break;
        default:
            return false;
    }
    k.sustainTarget = sustain * 0.99f;
    return true;
}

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
    for (int lane = 0; lane < 4; ++lane)
        previousGate[lane] = gates.gate[lane];
}

template <bool linearAttack, bool tracking>
void ADSRNode::renderFrames() noexcept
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
    const Vec4 stAttack(static_cast<float>(attack)), stDecay(static_cast<float>(decay)),
        stDamp(static_cast<float>(damp));

    Vec4 st(static_cast<float>(stage[0]), static_cast<float>(stage[1]), static_cast<float>(stage[2]),
            static_cast<float>(stage[3]));
    Vec4 j = level;
    Vec4 d = display;

    for (int i = 0; i < n; ++i)
    {
        const Vec4 candAttack = linearAttack ? j + attackK : j + (top - j) * attackK;
        const Vec4 candDecay = j + (sustainTarget - j) * decayK;
        const Vec4 candRelease = j - releaseK * j;
        const Vec4 candDamp = j - dampK;

        const Vec4 toDecay = vec4::bitAnd(vec4::equal(st, stAttack), vec4::greaterThan(candAttack, one));
        const Vec4 toAttack = vec4::bitAnd(vec4::equal(st, stDamp), vec4::lessThan(candDamp, silence));
        st = vec4::select(toDecay, stDecay, vec4::select(toAttack, stAttack, st));

        const Vec4 inAttack = vec4::equal(st, stAttack);
        const Vec4 inDecay = vec4::equal(st, stDecay);
        const Vec4 inDamp = vec4::equal(st, stDamp);
        const Vec4 next = vec4::select(inAttack, candAttack,
                                       vec4::select(inDecay, candDecay, vec4::select(inDamp, candDamp, candRelease)));
        j = vec4::clamp(next, zero, top);

        const Vec4 o = envelope::shape(j);
        out[i] = vec4::clamp(o, zero, one) * envelope::range;
        gateSignal[i] = vec4::bitAnd(vec4::greaterEqual(o, silence), one);

        if constexpr (tracking)
        {
            // Display curve: a third of the way per segment; a segment that stops moving shows
            // its end.
            Vec4 segAttack = d + attackK * 0.33f;
            Vec4 segDecay = d + (Vec4(0.66f) - d) * decayK;
            Vec4 segRelease = d + (one - d) * releaseK;
            segAttack = vec4::select(vec4::equal(segAttack, d), Vec4(0.33f), segAttack);
            segDecay = vec4::select(vec4::equal(segDecay, d), Vec4(0.66f), segDecay);
            segRelease = vec4::select(vec4::equal(segRelease, d), one, segRelease);
            const Vec4 shown = vec4::select(
                inAttack, segAttack, vec4::select(inDecay, segDecay, vec4::select(inDamp, zero, segRelease)));
            d = vec4::clamp(shown, zero, one);
            displayOut[i] = envelope::shape(d);
        }
    }

    level = j;
    display = d;
    for (int lane = 0; lane < 4; ++lane)
        stage[lane] = static_cast<int32_t>(st[lane]);
}

void ADSRNode::process()
{
    if (skipIdle(pOut, 2))
        return;

    Port& output = port(pOut);
    if (phaseTracking)
        exportLastPhase(output, *dsp);

    const bool valid = computeCoefficients();
    lanePass(blockGates(port(gate), port(trigger)));
    if (!valid)
        return;

    bool settled = !phaseTracking;
    for (int32_t s : stage)
        settled = settled && s != attack && s != damp;

    if (settled)
    {
        Vec4 target, coefficient;
        for (int lane = 0; lane < 4; ++lane)
        {
            target.set(lane, stage[lane] == decay ? k.sustainTarget : 0.0f);
            coefficient.set(lane, stage[lane] == decay ? k.decay : k.release);
        }
        renderSettled(target, coefficient, output, port(gateOut));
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
        for (int32_t& flag : releaseStart)
            flag = 0;
}
} // namespace zelk
