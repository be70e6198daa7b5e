#pragma once

// A comparator: 1 where the input reaches the threshold (lane 0 of "thresholdIn" at frame
// 0), else 0; the invert switch turns it around. The instrument turns note velocity into
// the accent gate with it.

#include "graph/Node.h"
#include "Platform/Vec4.h"

namespace zelk
{
class RelayNode : public Node
{
public:
    enum Ports
    {
        inputPort = 0,
        thresholdInPort,
        outputPort,
        portCount
    };

    RelayNode(Graph* graph, int basePort);
    ~RelayNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    int invert = 0;
};
} // namespace zelk
