#pragma once

// A test source whose output is a function of the internal frame index since it started.

#include "Node.h"

#include <cstdint>
#include <functional>

namespace testsupport
{
class FunctionSourceNode : public zelk::Node
{
public:
    using Signal = std::function<Vec4(int64_t frame)>;

    FunctionSourceNode(zelk::Graph* graph, int basePort, Signal s) : zelk::Node(graph, basePort), signal(std::move(s))
    {
        claimPort(0, "out", 2);
    }

    void process() override
    {
        Vec4* out = port(0).main;
        for (int f = 0; f < dsp->blockFrames; ++f)
            out[f] = signal(frame++);
    }

    int getPortCount() override { return 1; }

    Signal signal;
    int64_t frame = 0;
};
} // namespace testsupport
