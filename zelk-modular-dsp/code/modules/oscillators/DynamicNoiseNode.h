#pragma once

// The noise source: white noise from an integer generator, tilted from dark (low-passed)
// through white to bright (high-passed) by the colour control, optionally followed by a
// state-variable filter. All four lanes carry the same noise.

#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <cstdint>

namespace zelk
{
class DynamicNoiseNode : public Node
{
public:
    enum PortIndex
    {
        tonePort = 0,
        colorPort,
        filterPort,
        outputPort,
        portCount
    };

    // Responses of the optional filter ("filter" input, truncated).
    enum Filter
    {
        none = 0,
        lowPass = 1,
        bandPass = 2,
        notch = 3,
        highPass = 4,
    };

    DynamicNoiseNode(Graph* graph, int basePort);

    void process() override;
    int getPortCount() override { return portCount; }

    uint32_t seed[4] {}; // all lanes equal
    Vec4 colorState;
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float k = 2.0f; // damping
    Vec4 ic1, ic2;
};
} // namespace zelk
