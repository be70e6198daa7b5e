#pragma once

// Trapezoidal state-variable filter with six responses, per lane. The response comes from
// the "type" input (truncated), the cutoff from a 0..1 control mapped onto 16 Hz .. 8 kHz
// plus 15 semitones per unit of "control", the damping from lane 0 of "res".

#include "dsp/CutoffNoteCache.h"
#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <atomic>

namespace zelk
{
enum SVFMode : int
{
    svfLowPass = 0,
    svfBandPass = 1,
    svfHighPass = 2,
    svfNotch = 3,
    svfPeak = 4,
    svfAllPass = 5,
};

class SVFNode : public Node
{
public:
    enum Ports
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
    // Integrator bound: reached only when an undamped filter is driven at its resonance.
    static constexpr float stateLimit = 64.0f;

private:
    template <int Mode>
    void run(const Vec4* in, const Vec4* freq, const Vec4* res, const Vec4* control, Vec4* out, int n) noexcept;

    std::atomic<int> mode { 0 };
    Vec4 ic1, ic2;
    CutoffNoteCache cutoffCache;
};
} // namespace zelk
