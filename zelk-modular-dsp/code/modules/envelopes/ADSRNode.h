#pragma once

// Attack-decay-sustain-release envelope, four lanes at the internal rate. The attack rises
// exponentially toward 2.5873017 and stops at full level, decay and release are
// exponential, and a retrigger (legato off) first damps the level quickly to zero.

#include "modules/envelopes/Envelope.h"

namespace zelk
{
class ADSRNode : public EnvelopeBase
{
public:
    enum PortId
    {
        att = 0, // attack control, 0..1
        dec = 1, // decay control
        rel = 2, // release control
        sus = 3, // sustain level, 0..1
        gate = 4,
        trigger = 5,
        pOut = 6,    // "p_out": the envelope, 0..6.7951
        gateOut = 7, // "gate_out": 1 where the envelope sounds
        portCount = 8,
    };

    // Values of `stage`.
    enum Stage : int32_t
    {
        attack = 0,
        decay = 1, // decay and sustain
        release = 2, // also the idle state
        damp = 3,
    };

    ADSRNode(Graph* graph, const std::string& name, ADSRNodeVariation variation, int basePort,
             int keyboardGatePort, int keyboardTriggerPort, int gateRoutingParamNode,
             ADSRTriggerMode triggerMode, bool auxLegato);

    void process() override;
    int getPortCount() override { return portCount; }

    static constexpr float range = envelope::range;

    // Control value of the damp step of variation 2.
    float dampTime = 0.0634f;

private:
    struct Coefficients
    {
        float attack = 0.0f; // multiplier, or the step per sample of the linear attack
        float decay = 0.0f;
        float release = 0.0f;
        float sustainTarget = 0.0f;
        float damp = 0.0f;
    };

    bool computeCoefficients() noexcept;
    void lanePass(const Gates& gates) noexcept;
    template <bool linearAttack, bool tracking>
    void renderFrames() noexcept;

    Coefficients k;
};
} // namespace zelk
