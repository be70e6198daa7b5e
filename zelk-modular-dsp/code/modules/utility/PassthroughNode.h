#pragma once

// Copies its input to its output: a distribution point that one parameter row feeds and
// several module inputs read.

#include "graph/Node.h"
#include "dsp/HeldOutput.h"
#include "Platform/Vec4.h"

#include <string>

namespace zelk
{
class PassthroughNode : public Node
{
public:
    enum PortIndex
    {
        inputPort = 0,
        outputPort,
        portCount
    };

    PassthroughNode(Graph* graph, const std::string& name, int basePort);
    ~PassthroughNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

private:
    dsp::HeldOutput held;
};
} // namespace zelk
