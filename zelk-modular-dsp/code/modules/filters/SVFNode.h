#pragma once

// The state-variable filter module (the kernel is dsp/StateVariableFilter.h): six responses,
// per lane. The response comes from the "type" input (truncated), the cutoff from a 0..1
// control mapped onto 16 Hz .. 8 kHz plus 15 semitones per unit of "control", the damping
// from lane 0 of "res".

#include "dsp/CutoffNoteCache.h"
#include "dsp/StateVariableFilter.h"
#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <atomic>

namespace zelk
{
class SVFNode : public Node
{
public:
    enum PortIndex
    {
        inPort = 0,
        freqPort,
        resPort,
        typePort,
        controlPort,
        outPort,
        portCount
    };

    // The mode argument is not kept: the response always follows the type input.
    SVFNode(Graph* graph, int basePort, SVFMode mode = svfLowPass);
    ~SVFNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    int currentMode() const noexcept { return mode.load(std::memory_order_relaxed); }

    static constexpr float lowNote = 11.623683f;
    static constexpr float highNote = 119.21309f;
    static constexpr float stateLimit = StateVariableFilter::stateLimit;

private:
    struct Coefficients
    {
        StateVariableFilter::Gains gains;
        Vec4 damping;
    };
    Coefficients coefficients(Vec4 freq, Vec4 res, Vec4 control, float piOverFs) noexcept;
    template <int Mode>
    void run(const Vec4* in, const Vec4* freq, const Vec4* res, const Vec4* control, Vec4* out, int n) noexcept;

    std::atomic<int> mode { 0 };
    StateVariableFilter svf;
    CutoffNoteCache cutoffCache;
};
} // namespace zelk
