#pragma once

// Delay-attack-hold-decay-sustain-release envelope: the ADSR with a delay before the attack
// and a hold at full level between attack and decay, both timed in frames.

#include "modules/envelopes/Envelope.h"

namespace zelk
{
class DAHDSRNode : public EnvelopeBase
{
public:
    enum PortId
    {
        del = 0, // delay control, 0..1 (2 s at 1)
        att = 1,
        hol = 2, // hold control, 0..1 (2 s at 1)
        dec = 3,
        rel = 4,
        sus = 5,
        gate = 6,
        trigger = 7,
        pOut = 8,    // "p_out": the envelope, 0..6.7951
        gateOut = 9, // "gate_out": 1 where the envelope sounds
        portCount = 10,
    };

    // Values of `stage`.
    enum Stage : int32_t
    {
        delay = 0,
        attack = 1,
        hold = 2,
        decay = 3, // decay and sustain
        release = 4, // also the idle state
        damp = 5,
    };

    // timeScale is the length in seconds of delay and hold at control value 1 (the second
    // scale is accepted for the patch's calls; the first scales both stages).
    DAHDSRNode(Graph* graph, const std::string& name, ADSRNodeVariation variation, int basePort,
               int keyboardGatePort, int keyboardTriggerPort, int gateRoutingParamNode, float timeScale,
               float secondTimeScale, ADSRTriggerMode triggerMode, bool auxLegato);

    void process() override;
    int getPortCount() override { return portCount; }

    static constexpr float range = envelope::range;

    // Length in seconds of a delay or hold control value x (before the time scale):
    // 10^(4x - 4) above 0.0100002, linear down to 0 below.
    static double stageSeconds(float x) noexcept;

private:
    struct Coefficients
    {
        float attack = 0.0f; // multiplier, or the step per sample of the linear attack
        float decay = 0.0f;
        float release = 0.0f;
        float sustainTarget = 0.0f;
        Vec4 damp;
        float delayFrames = 0.0f;
        float holdFrames = 0.0f;
    };

    bool computeCoefficients() noexcept;
    void lanePass(const Gates& gates) noexcept;
    template <bool linearAttack, bool tracking>
    void renderFrames() noexcept;

    float timeScale;
    Coefficients k;
    Vec4 delayCount; // frames in delay since the last note on or retrigger
    Vec4 holdCount;  // frames in hold since the last note on or retrigger
};
} // namespace zelk
