#pragma once

// What the envelope nodes share: the fitted time curves that turn 0..1 controls into
// per-sample coefficients that keep their times in seconds at any rate, the output shape,
// the keyboard gate routing, the trigger modes and the legato query.
//
// An envelope's internal level runs from 0 to 2.5873017 (the attack aims above full level
// and stops at 1); the output is shape(level) clipped to 0..1 and scaled to 0..6.7951.

#include "modules/GateRouting.h"
#include <atomic>
#include "graph/Node.h"
#include "graph/PhaseTracking.h"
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
} // namespace envelope

class EnvelopeBase : public Node
{
public:
    // Lane whose gate drives the node in trigger modes 0, 2 and 3; written by the patch.
    int sourceLane = 0;
    // Stage of each lane and the flag set when a lane enters release. The patch forces
    // release before a state switch by writing both.
    int32_t stage[4] = {};
    int32_t releaseStart[4] = {};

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
};
} // namespace zelk
