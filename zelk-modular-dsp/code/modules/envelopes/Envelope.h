#pragma once

// What the envelope nodes share: the fitted time curves that turn 0..1 controls into
// per-sample coefficients that keep their times in seconds at any rate, the output shape,
// the keyboard gate routing, the trigger modes and the legato query.
//
// An envelope's internal level runs from 0 to 2.5873017 (the attack aims above full level
// and stops at 1); the output is shape(level) clipped to 0..1 and scaled to 0..6.7951.

#include "modules/GateRouting.h"
#include "dsp/HeldOutput.h"
#include <atomic>
#include "graph/Node.h"
#include "graph/PhaseTracking.h"
#include "graph/RelaxedAtomic.h"
#include "graph/Port.h"

namespace zelk
{
// Families of time curves.
enum class ADSRNodeVariation : int
{
    linearAttack = 0, // linear attack, curve T decay and release
    curveS = 1,       // exponential attack, curve S decay and release (modulation envelopes)
    curveT = 2,       // exponential attack, curve T decay, release and damp (voice envelopes)
};

// Which lane's gate drives which lanes.
enum class ADSRTriggerMode : int
{
    followSourceLane = 0,   // every lane follows the source lane
    perLane = 1,            // every lane has its own gate
    sourceLaneOnly = 2,     // the source lane plays, the others are silent
    sourceLaneToFirst = 3,  // the source lane's gate plays in lane 0, the others are silent
};

namespace envelope
{
constexpr float range = 6.7951f;          // output at full level
constexpr float attackTarget = 2.5873017f; // the attack aims here and stops at 1
constexpr float silence = 0.000001f;      // below this an envelope counts as silent

// The curves give a per-sample coefficient b for the reference rate of 176400 Hz.
float attackCurve(float x) noexcept;
float curveT(float x) noexcept;
float curveS(float x) noexcept;
// Seconds of the linear attack (variation 0).
double linearAttackSeconds(float x) noexcept;

// b at the reference rate R turned into the coefficient at the running rate fs, so that
// the time constant in seconds stays the same.
inline float atRate(float b, float referenceRate, float fs) noexcept
{
    if (b == 1.0f)
        return 1.0f;
    const float x = referenceRate * b / (1.0f - b);
    return x / (fs + x);
}

// A step given as X = R * k per reference sample, at the running rate.
inline float fixedStep(float k, float referenceRate, float fs) noexcept
{
    const float x = referenceRate * k;
    return x / (fs + x);
}

// s(v) = v (4/3 - v/3): 0 -> 0, 1 -> 1, slope 4/3 at 0 and 2/3 at 1.
inline Vec4 shape(Vec4 v) noexcept
{
    return v * (Vec4(1.3333334f) - v * 0.33333334f);
}

// Control value of a time input: frame 0 of lane 0, negatives (and NaN) count as 0.
inline float timeControl(Port& p) noexcept
{
    const float x = p.collectOne()[0];
    return x > 0.0f ? x : 0.0f;
}

// Sustain level: frame 0 of lane 0; a non-finite value counts as 0.
float sustainControl(Port& p) noexcept;

// The per-frame coefficients of the stages, four lanes each.
struct StageRates
{
    Vec4 attack;  // multiplier toward attackTarget, or the step of the linear attack
    Vec4 decay;   // multiplier toward the sustain target
    Vec4 release; // multiplier toward 0
    Vec4 damp;    // step down before a retriggered attack
    Vec4 sustainTarget;
};

// A node's stage codes as lane values. The ADSR has no delay or hold stage.
struct StageCodes
{
    Vec4 delay, attack, hold, decay, damp;
    Vec4 afterDamp; // where a finished damp goes: attack, or delay where there is one
};

// Which lanes are in which stage after a frame's step.
struct StageLanes
{
    Vec4 delay, attack, hold, decay, damp;
};

// The stage machine of both envelopes, one frame of four lanes: `st` holds each lane's stage
// code and moves on as the stage ends (attack above 1, damp below silence, delay and hold
// when `delayDone` and `holdDone` say so); returns the next level. Each test sees the stage
// the test before it left, so a zero delay or hold passes within one frame. Delay and hold
// hold the level; release is every other stage.
template <bool DelayHold, bool LinearAttack>
inline Vec4 stepStages(Vec4& st, Vec4 j, const StageRates& k, const StageCodes& c, Vec4 delayDone, Vec4 holdDone,
                       StageLanes& in) noexcept
{
    const Vec4 one(1.0f), zero(0.0f), top(attackTarget);
    const Vec4 candAttack = LinearAttack ? j + k.attack : j + (top - j) * k.attack;
    const Vec4 candDecay = j + (k.sustainTarget - j) * k.decay;
    const Vec4 candRelease = j - k.release * j;
    const Vec4 candDamp = j - k.damp;

    if constexpr (DelayHold)
        st = vec4::select(vec4::bitAnd(vec4::equal(st, c.delay), delayDone), c.attack, st);
    st = vec4::select(vec4::bitAnd(vec4::equal(st, c.attack), vec4::greaterThan(candAttack, one)),
                      DelayHold ? c.hold : c.decay, st);
    if constexpr (DelayHold)
        st = vec4::select(vec4::bitAnd(vec4::equal(st, c.hold), holdDone), c.decay, st);
    st = vec4::select(vec4::bitAnd(vec4::equal(st, c.damp), vec4::lessThan(candDamp, Vec4(silence))), c.afterDamp, st);

    in.attack = vec4::equal(st, c.attack);
    in.decay = vec4::equal(st, c.decay);
    in.damp = vec4::equal(st, c.damp);
    Vec4 next = vec4::select(in.attack, candAttack,
                             vec4::select(in.decay, candDecay, vec4::select(in.damp, candDamp, candRelease)));
    if constexpr (DelayHold)
    {
        in.delay = vec4::equal(st, c.delay);
        in.hold = vec4::equal(st, c.hold);
        next = vec4::select(vec4::bitOr(in.delay, in.hold), j, next);
    }
    // Held within the attack's reach: a sustain far above 1 must not fold the shape back
    // toward silence (or overflow).
    return vec4::clamp(next, zero, top);
}

// The envelope's output and gate for level j.
inline void writeLevel(Vec4 j, Vec4& out, Vec4& gate) noexcept
{
    const Vec4 one(1.0f);
    const Vec4 o = shape(j);
    out = vec4::clamp(o, Vec4(0.0f), one) * range;
    gate = vec4::bitAnd(vec4::greaterEqual(o, Vec4(silence)), one);
}
} // namespace envelope

class EnvelopeBase : public Node
{
public:
    // Lane whose gate drives the node in trigger modes 0, 2 and 3; written by the patch.
    RelaxedAtomic<int> sourceLane { 0 }; // duophonic switching writes it from the message thread
    // Stage of each lane and the flag set when a lane enters release. The patch forces
    // release before a state switch by writing both, from the message thread.
    RelaxedAtomic<int32_t> stage[4] {};
    RelaxedAtomic<int32_t> releaseStart[4] {};
    // Lanes (bit per lane) whose gate output was open at the first frame of the last block,
    // for the message thread, which must not read the audio thread's buffers.
    RelaxedAtomic<int32_t> openGateLanes { 0 };

protected:
    EnvelopeBase(Graph* graph, int basePort, ADSRNodeVariation variation, int keyboardGatePort,
                 int keyboardTriggerPort, int gateRoutingParamNode, ADSRTriggerMode triggerMode, bool auxLegato);

    struct Gates
    {
        Vec4 gate;
        Vec4 trigger;
    };

    // Gate and trigger of this block: inputs plus the keyboard's when routed, transformed by
    // the trigger mode once for all lanes.
    Gates blockGates(Port& gateIn, Port& triggerIn) noexcept;
    // The legato setting this node follows.
    bool legato() noexcept;

    float referenceRate() const noexcept { return dsp->refRate; }

    // The frame loop of a block in which every lane only decays or releases: each lane moves
    // toward its target by its coefficient per frame (the same arithmetic as the full loop,
    // without stage changes).
    void renderSettled(Vec4 target, Vec4 coefficient, Port& out, Port& gateOut) noexcept;
    // Publishes openGateLanes from the gate output (after each block).
    void publishGate(const Port& gateOut) noexcept;
    // The outputs were written frame by frame (or cleared): they no longer hold one value.
    void forgetHeldOutputs() noexcept
    {
        heldOut.forget();
        heldGate.forget();
    }
    // The lanes' stages as lane values for the frame loop, and back.
    Vec4 loadStages() const noexcept;
    void storeStages(Vec4 stages) noexcept;
    // The settled block: every lane in decay (toward the sustain target) or release.
    void renderDecayOrRelease(int32_t decayStage, float sustainTarget, float decayK, float releaseK, Port& out,
                              Port& gateOut) noexcept;

public:
    // Legato mode "Add": a retrigger starts the attack from the current level instead of
    // first damping it to zero. Written by the processor's parameter push (audio thread).
    void setAddRetrigger(bool on) noexcept { addRetrigger.store(on, std::memory_order_relaxed); }
    bool getAddRetrigger() const noexcept { return addRetrigger.load(std::memory_order_relaxed); }

protected:
    std::atomic<bool> addRetrigger { false };
    ADSRNodeVariation variation;
    ADSRTriggerMode triggerMode;
    bool auxLegato;
    GateRouting routing;
    bool phaseTracking;
    float previousGate[4] = {};
    Vec4 level;
    Vec4 display; // phase tracking only
    dsp::HeldOutput heldOut, heldGate;
};
} // namespace zelk
