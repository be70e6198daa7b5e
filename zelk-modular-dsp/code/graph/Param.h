#pragma once

// An engine parameter: a node that turns one value into a signal on its output port. The
// value is quantised and clamped to the range, glides to new values with a rate-scaled
// one-pole smoother, can change sample-accurately inside a sub-block, passes through an
// optional converter and reports changes to the user interface.
//
// Parameters render lazily: only when a port collects them while gliding or after an
// in-block change. A resting parameter hands its constant to each reader directly.

#include "graph/Node.h"
#include "graph/RateSmoother.h"

#include <functional>
#include <string>

namespace zelk
{
class Sugar;

class Param final : public Node
{
public:
    struct Range
    {
        float min = 0.0f;
        float max = 1.0f;
        float defaultValue = 0.0f;
        uint32_t steps = 0; // 0 or 1: continuous
    };

    // A continuous value glides and is quantised to its steps; a toggle is 0 or 1 and jumps.
    enum Type : int32_t
    {
        continuous = 0,
        toggle = 1,
    };

    using UICallback = std::function<void(Sugar*, const std::string&, float)>;
    using Converter = std::function<float(Sugar*, float)>;
    using ValueSetHook = std::function<void(Sugar*, Param*, float)>;

    // Value event types of onMessage(frame, type, value).
    enum MessageType
    {
        setValueMessage = 0,       // setValue
        updateValueMessage = 1,    // updateValue, then the value hook
        sampleAccurateMessage = 2, // render up to the frame with the old target, then as 1
    };

    Param(Graph* graph, int paramIndex, Type type, int nodeIndex, int portIndex, const std::string& name, Range range,
          UICallback uiCallback, Converter converter);

    using Node::onMessage;
    void onMessage(int frame, int type, float value) override;
    void process() override;
    void postProcess() override;
    int getPortCount() override { return 1; }

    virtual void collect(int& count, Vec4* dst, float scale);
    // What collect() adds when the parameter rests this sub-block: true and the value in v;
    // false while it renders frame by frame (collect() then adds its buffer).
    bool restingContribution(float scale, float& v);
    virtual void collectBlock(int& count, Vec4* dst, float scale);
    virtual void collectInBuffer(Vec4* dst, float scale);
    virtual void collectOne(int& count, Vec4& acc, float scale);
    // A resting value (no glide, no change inside the sub-block) as n frames that stay filled
    // from block to block, so a port whose only source this is reads it without a fill;
    // null while the value moves.
    const Vec4* restingBlock(int n, float scale);

    // Host-side change (processor, patch, settings).
    void setValue(float v);
    // Engine-side change that the user interface must follow (controllers, MIDI learn).
    void updateValue(float v);

    float quantise(float v) const noexcept;
    // The converter applied to x, through the one-entry cache.
    float converted(float x);
    float convertedValue() { return converted(value); }

    // What every collect reads comes first, in the node's first lines.
    // Set on the message thread, read on the audio thread.
    RelaxedAtomic<float> value;
    float convertedFrom = 0.0f;
    float convertedResult = 0.0f;
    float convertedAtRate = 0.0f;
    int writePos = 0;
    int needsProcess = 1;
    int perFrame = 0;
    float offset = 1.0f; // keeps the smoothed quantity away from zero
    Converter converter;
    BasicRateSmoother<RelaxedAtomic<float>> smoother;

    int paramIndex;
    Type type;
    int portIndex;
    int midiCC = -1;
    int midiCCFlag = 0;     // 1: 14-bit controller pair (midiCC high byte, midiCC + 32 low byte)
    uint8_t midiLock = 0;   // 1: mapped controllers leave the value alone
    float resetValue;
    Range range;
    ValueSetHook onValueSet;
    UICallback uiCallback;
    // Set when the graph's render list holds this parameter.
    uint8_t inRenderList = 0;

private:
    void renderGlide(int endFrame);
    // Puts a parameter of the render list on the graph's list for the parameters' step.
    void noteTouched() noexcept;
    uint8_t touched = 0;

    float restingValue = 0.0f;
    int restingFrames = 0;
    alignas(16) Vec4 resting[DspGlobals::maxBlockFrames];
    Sugar* sugar() const noexcept;
};
} // namespace zelk
