#pragma once

// The arpeggiator's view of the instrument's settings. ArpParameters is what the keyboard
// asks each step; InstrumentArpParameters answers from up to four bound parameters (none
// bound means every switch off and every amount 0).

#include <cstdint>

namespace zelk
{
class Param;

class ArpParameters
{
public:
    static constexpr int maxSteps = 8;

    enum StepState : int64_t
    {
        idle = 0,
        sounding = 1,
        released = 2,
    };

    virtual ~ArpParameters() = default;
    virtual bool arpLatch() = 0;
    virtual bool arpRetrigger() = 0;
    virtual float arpGateLength() = 0;
    virtual float arpGateLength(int step) = 0;
    virtual float arpVelocityOffset(int step) = 0;
    virtual float arpPitchOffset(int step) = 0;
    virtual bool arpStepActive(int step) = 0;
    virtual void processArpUI() = 0;

    // Written by the keyboard for a display.
    int64_t stepStates[maxSteps] {};
};

class InstrumentArpParameters : public ArpParameters
{
public:
    bool arpLatch() override;
    bool arpRetrigger() override;
    float arpGateLength() override;
    float arpGateLength(int) override { return 0.0f; }
    float arpVelocityOffset(int) override { return 0.0f; }
    float arpPitchOffset(int) override { return 0.0f; }
    bool arpStepActive(int step) override;
    void processArpUI() override {}

    Param* latch = nullptr;
    Param* retrigger = nullptr;
    Param* gateLength = nullptr;
    Param* stepActive = nullptr;
};
} // namespace zelk
