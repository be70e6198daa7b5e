#pragma once

// The narrow interface between note logic (the keyboard and the arpeggiator) and the synth
// node's ports. Note logic never writes ports: it calls the operations below for one voice;
// they store per-lane values and one-shot flags in the group, which the synth node turns
// into port signals once per block and per frame. One voice is one lane.

#include "graph/DspGlobals.h"
#include "graph/FunctionRef.h"
#include "graph/RateSmoother.h"

#include <memory>

namespace zelk
{
class VoiceExpression
{
public:
    virtual ~VoiceExpression() = default;
    virtual void noteOn(int touch, float note, float velocity, float pressure, float timbre, float angle, bool jump) = 0;
    virtual void noteChange(float note, float velocity, float pressure, float timbre, float angle) = 0;
    virtual void pitch(float note) = 0;
    virtual void velocity(float v) = 0;
    virtual void pressure(float p) = 0;
    virtual void timbre(float t) = 0;
    virtual void angle(float a) = 0;
    virtual void noteOff(float releaseVelocity) = 0;
    virtual void voiceOff(float releaseVelocity) = 0;
};

class VoiceExpressionGroup
{
public:
    using VoiceAction = FunctionRef<void(int voice, VoiceExpression* expression)>;

    virtual ~VoiceExpressionGroup() = default;
    virtual bool withVoice(int voice, VoiceAction action) = 0;
    virtual void voiceOffAll() = 0;
};

class ModularVoiceExpressionGroup;

class ModularVoiceExpression : public VoiceExpression
{
public:
    ModularVoiceExpression(ModularVoiceExpressionGroup* group, int voice) noexcept : group(group), voice(voice) {}

    void noteOn(int touch, float note, float velocity, float pressure, float timbre, float angle, bool jump) override;
    void noteChange(float note, float velocity, float pressure, float timbre, float angle) override;
    void pitch(float note) override;
    void velocity(float v) override;
    void pressure(float p) override;
    void timbre(float t) override;
    void angle(float a) override;
    void noteOff(float releaseVelocity) override;
    void voiceOff(float releaseVelocity) override;

    ModularVoiceExpressionGroup* group;
    int voice;
};

class ModularVoiceExpressionGroup : public VoiceExpressionGroup
{
public:
    static constexpr int voiceCount = 4;
    static constexpr double baseNote = 48.0; // an idle voice sits at pitch 0

    explicit ModularVoiceExpressionGroup(DspGlobals* dsp);

    bool withVoice(int voice, VoiceAction action) override;
    void voiceOffAll() override;

    std::unique_ptr<ModularVoiceExpression> expressions[voiceCount];
    float pendingOn[voiceCount] {};
    float pendingOff[voiceCount] {};
    float velocity[voiceCount] {};
    float releaseVelocity[voiceCount] {};
    RateSmoother4 pressure;
    RateSmoother4d keyTrackPitch;
    RateSmoother4d mainPitch;
    RateSmoother4d auxPitch;
    RateSmoother4 timbre;
};
} // namespace zelk
