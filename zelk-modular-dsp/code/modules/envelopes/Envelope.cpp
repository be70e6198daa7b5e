/*
 * Supplies the envelope nodes with their control curves, their gate input and a short renderer for
 * lanes in decay or release. The curve functions map a control to a coefficient or a time.
 * blockGates() merges the ports with the keyboard and spreads the result over the lanes, from
 * which a node sets its stages. renderDecayOrRelease() then turns stages into a target and
 * coefficient per lane, and renderSettled() fills the block, as a constant where the level no
 * longer moves. level is the state that links one block to the next.
 */
#include "modules/envelopes/Envelope.h"

#include "graph/Graph.h"

#include <cmath>

namespace zelk
{
namespace envelope
{
namespace
{
// v / (v + k) written so that an overflowing v gives 1 instead of NaN.
double saturation(double v, double k) noexcept
{
    return 1.0 / (1.0 + k / v);
}
} // namespace

// Control 0 gives about 0.0048 and control 1 about 2.8e-7, so a higher control means a slower
// attack. In the upper range two nearly equal terms cancel, which is why that part is computed in
// double.
float attackCurve(float x) noexcept
{
    if (x >= 0.5980083f)
    {
        const double v = std::pow(static_cast<double>(x), 11.321307);
        return static_cast<float>(-0.0028651862 * saturation(v, 4.5440656e-6) + 0.0028654495);
    }
    return std::pow(142195.44f * x + 139.23772f, -1.0816332f);
}

// Falls from about 0.0088 at control 0 to 2.9e-7 at 1. The base must stay positive, so x has to be
// above about -0.292; below that pow gives NaN.
float curveT(float x) noexcept
{
    return std::pow(6.776544f * x + 1.9789066f, -6.9392467f);
}

float curveS(float x) noexcept
{
    // The floor also catches NaN, since a failed comparison picks 0.005.
    const float y = x > 0.005f ? x : 0.005f;
    double d;
    if (y >= 0.6098695f)
    {
        const double v = std::pow(static_cast<double>(y), 14.495179);
        d = -5.88953e-5 * saturation(v, 0.0009033087) + 6.12247e-5;
    }
    else
    {
        d = std::pow(10466.143 * y + 56.73422, -1.1728312);
    }
    // The factor applies to both pieces; at control 1 the result is about 1.3e-6.
    return static_cast<float>(0.55 * d);
}

// A bell curve that peaks just above control 1. Control 0 gives about 0.0026 s and control 1 about
// 10.15 s. The lower limit keeps the time away from 0, because the callers divide by it.
double linearAttackSeconds(float x) noexcept
{
    const double u = static_cast<double>(x) - 1.027795430763184;
    const double t = 10.20998059514817 * std::exp(-7.8510200529160565 * u * u);
    return t < 0.002 ? 0.002 : (t > 10.165 ? 10.165 : t);
}

float sustainControl(Port& p) noexcept
{
    const float x = p.collectOne()[0];
    // The level feeds back into itself, so a NaN or infinite target would outlast the block it
    // came in. Finite values pass without a range check.
    return std::isfinite(x) ? x : 0.0f;
}
} // namespace envelope

EnvelopeBase::EnvelopeBase(Graph* g, int base, ADSRNodeVariation v, int keyboardGatePort, int keyboardTriggerPort,
                           int gateRoutingParamNode, ADSRTriggerMode mode, bool aux)
    : Node(g, base),
      variation(v),
      triggerMode(mode),
      auxLegato(aux),
      routing(keyboardGatePort, keyboardTriggerPort, gateRoutingParamNode),
      phaseTracking(g != nullptr && g->phaseTracking != 0)
{
}

// Keyboard values are added before the trigger mode is applied, so the choice of lane works on the
// sum. The keyboard ports are read at their first frame only, one value per block.
EnvelopeBase::Gates EnvelopeBase::blockGates(Port& gateIn, Port& triggerIn) noexcept
{
    Gates g { gateIn.collectOne(), triggerIn.collectOne() };
    if (routing.keyboardRouted(*graph))
    {
        g.gate += graph->getPort(routing.keyboardGatePort).main[0];
        g.trigger += graph->getPort(routing.keyboardTriggerPort).main[0];
    }

    // Copied once so that the clamp tests and uses the same value; -1 becomes lane 0 and 7 becomes
    // lane 3.
    const int lane = sourceLane;
    const int source = lane < 0 ? 0 : (lane > 3 ? 3 : lane);
    // Saved before the switch, whose cases overwrite the lanes they come from.
    const float sourceGate = g.gate[source];
    const float sourceTrigger = g.trigger[source];
    switch (triggerMode)
    {
        case ADSRTriggerMode::followSourceLane:
            g.gate = Vec4(sourceGate);
            g.trigger = Vec4(sourceTrigger);
            break;
        case ADSRTriggerMode::sourceLaneOnly:
            for (int lane = 0; lane < 4; ++lane)
                if (lane != source)
                {
                    g.gate.set(lane, 0.0f);
                    g.trigger.set(lane, 0.0f);
                }
            break;
        case ADSRTriggerMode::sourceLaneToFirst:
            // Transformed once for all lanes: lane 0 plays what the source lane carried.
            g.gate = Vec4(sourceGate, 0.0f, 0.0f, 0.0f);
            g.trigger = Vec4(sourceTrigger, 0.0f, 0.0f, 0.0f);
            break;
        case ADSRTriggerMode::perLane:
        default:
            break;
    }
    return g;
}

namespace
{
// Each frame closes a fixed part of the distance to the target: from 1 toward 0 with coefficient
// 0.5 the level runs 0.5, 0.25, 0.125.
template <bool clamped>
Vec4 settledFrames(Vec4 j, Vec4 target, Vec4 coefficient, Vec4* signal, Vec4* gateSignal, int n) noexcept
{
    const Vec4 zero(0.0f), one(1.0f), top(envelope::attackTarget), silence(envelope::silence);
    for (int i = 0; i < n; ++i)
    {
        j = j + (target - j) * coefficient;
        if constexpr (clamped)
            j = vec4::clamp(j, zero, top);
        const Vec4 o = envelope::shape(j);
        signal[i] = vec4::clamp(o, zero, one) * envelope::range;
        // The gate is judged on the shaped level before clamping and scaling, so it does not
        // depend on the output range.
        gateSignal[i] = vec4::bitAnd(vec4::greaterEqual(o, silence), one);
    }
    return j;
}
} // namespace

void EnvelopeBase::renderSettled(Vec4 target, Vec4 coefficient, Port& out, Port& gateOut) noexcept
{
    const int n = dsp->blockFrames;
    Vec4* signal = out.main;
    Vec4* gateSignal = gateOut.main;
    const Vec4 zero(0.0f), one(1.0f), top(envelope::attackTarget), silence(envelope::silence);
    Vec4 j = level;
    // A trial step, clamped like the slow path, so a level outside 0..top never counts as steady.
    const Vec4 next = vec4::clamp(j + (target - j) * coefficient, zero, top);
    if (n > 0 && dsp::sameBits(next, j))
    {
        // A level that a step leaves bit for bit where it is stays there: the block is constant.
        const Vec4 o = envelope::shape(j);
        const Vec4 value = vec4::clamp(o, zero, one) * envelope::range;
        const Vec4 gate = vec4::bitAnd(vec4::greaterEqual(o, silence), one);
        const bool keep = graph != nullptr && graph->holdSteadyOutputs != 0;
        heldOut.fill(signal, n, value, keep);
        heldGate.fill(gateSignal, n, gate, keep);
        return;
    }
    forgetHeldOutputs();
    // A level in 0..top moving by a coefficient in 0..1 toward a target in 0..1 never leaves
    // 0..2, so the clamp can be left out of the frame-to-frame chain.
    const Vec4 inRange = vec4::bitAnd(
        vec4::bitAnd(vec4::bitAnd(vec4::greaterEqual(target, zero), vec4::lessEqual(target, one)),
                     vec4::bitAnd(vec4::greaterEqual(coefficient, zero), vec4::lessEqual(coefficient, one))),
        vec4::bitAnd(vec4::greaterEqual(j, zero), vec4::lessEqual(j, top)));
    // One lane out of range puts all four on the clamped path. NaN fails these comparisons and
    // ends up there too.
    if (vec4::allTrue(inRange))
        level = settledFrames<false>(j, target, coefficient, signal, gateSignal, n);
    else
        level = settledFrames<true>(j, target, coefficient, signal, gateSignal, n);
}

// Sets one bit per lane from the first frame of the block, so a gate that drops later in the block
// is seen closed from the next one.
void EnvelopeBase::publishGate(const Port& gateOut) noexcept
{
    openGateLanes = vec4::movemask(vec4::notEqual(gateOut.main[0], Vec4()));
}

Vec4 EnvelopeBase::loadStages() const noexcept
{
    return Vec4(static_cast<float>(stage[0]), static_cast<float>(stage[1]), static_cast<float>(stage[2]),
                static_cast<float>(stage[3]));
}

// Stages are small whole numbers, so the trip through float and back is exact.
void EnvelopeBase::storeStages(Vec4 stages) noexcept
{
    for (int lane = 0; lane < 4; ++lane)
        stage[lane] = static_cast<int32_t>(stages[lane]);
}

// The caller passes its own decay value because the nodes number their stages differently (1 and
// 3). Any lane not in that stage is rendered as a release toward 0, so no lane may be in attack,
// damp, delay or hold here.
void EnvelopeBase::renderDecayOrRelease(int32_t decayStage, float sustainTarget, float decayK, float releaseK,
                                        Port& out, Port& gateOut) noexcept
{
    Vec4 target, coefficient;
    for (int lane = 0; lane < 4; ++lane)
    {
        target.set(lane, stage[lane] == decayStage ? sustainTarget : 0.0f);
        coefficient.set(lane, stage[lane] == decayStage ? decayK : releaseK);
    }
    renderSettled(target, coefficient, out, gateOut);
}

// Asks the graph on each call, so a changed setting acts from the next block that handles gates.
bool EnvelopeBase::legato() noexcept
{
    return auxLegato ? graph->getLegatoAux() : graph->getLegato();
}
} // namespace zelk
