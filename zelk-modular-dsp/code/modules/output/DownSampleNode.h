#pragma once

// Decimates from the oversampled engine rate to the host rate and feeds the graph's main
// output. Of each group of F internal frames, phase 0 passes with weight 1 one output frame
// late and every other phase j is read through a Catmull-Rom cubic at fraction j / F over
// its own four-frame history; the sum over the F phases, divided by F, is held to +-1.
// Exact zeros in over zero histories give zeros: the output then rests (holds its zeros).

#include "dsp/ZeroRest.h"
#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <vector>

namespace zelk
{
class DownSampleNode : public Node
{
public:
    enum PortIndex
    {
        inPort = 0,
        outPort,
        portCount
    };

    struct Phase
    {
        Vec4 history[4]; // t0 newest
        float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;
        float fraction = 0.0f;
        int index = 0;
    };

    // factor: the oversampling factor (the graph's when 0 or less).
    DownSampleNode(Graph* graph, int basePort, int factor = 0);
    ~DownSampleNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    int getFactor() const noexcept { return factor; }
    const std::vector<Phase>& phases() const noexcept { return table; }

private:
    void decimateByFour(const Vec4* in, Vec4* out, int frames) noexcept;
    // Every phase's history and phase 0's held frame are +0.
    bool historiesZero() const noexcept;

    int factor;
    Vec4 phaseZero;
    std::vector<Phase> table; // entry 0 unused: phase 0 is phaseZero
    dsp::ZeroedOutput zeroed;
};
} // namespace zelk
