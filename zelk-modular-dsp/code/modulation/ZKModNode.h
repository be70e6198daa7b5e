#pragma once

// The node that owns the modulation matrix's pool ports. It is never added to the graph and
// computes nothing: the matrix writes the pool ports itself before the graph renders.

#include "graph/Node.h"

namespace zelk
{
class ZKModNode : public Node
{
public:
    static constexpr int poolPortCount = 128;

    ZKModNode(Graph* graph, int basePort);
    ~ZKModNode() override;

    void process() override;
    int getPortCount() override { return poolPortCount; }
};
} // namespace zelk
