/*
 * Gives modules their shared plumbing: claiming ports in the graph's table and deciding when a
 * block's work may be skipped. Ports are addressed as base plus k through Graph::getPort(), which
 * returns one spare port for an index outside the table. Claiming sets the owner and the claimed
 * range. The message and connection hooks do nothing unless a module overrides them.
 */
#include "graph/Node.h"

#include "graph/Graph.h"

namespace zelk
{
Node::Node(Graph* g, int base)
    : graph(g), dsp(g != nullptr ? &g->dspGlobals : nullptr), firstClaimedPort(base), endClaimedPort(base), basePort(base)
{
}

void Node::onMessage(int, int, float) {}
void Node::onMessage(int, int, float, float, float, float) {}
void Node::onMessage(unsigned long long, int, int, float, float) {}
void Node::addedConnection(int, int) {}
void Node::removedConnection(int, int) {}

Port& Node::port(int k) const noexcept
{
    return graph->getPort(basePort + k);
}

void Node::claimPorts(std::span<const PortSpec> table)
{
    for (const PortSpec& spec : table)
        claimPort(spec.k, spec.name, spec.direction, spec.weight);
}

Port& Node::claimPort(int k, const char* portName, PortDirection direction, float weight)
{
    const int index = basePort + k;
    Port& p = graph->getPort(index);
    p.owner = this;
    p.name = portName;
    p.index = index;
    p.direction = static_cast<int>(direction);
    p.weight = weight;
    p.reset();
    // The constructor starts the range empty at the base, so with base 40 and claims of k = 0 and
    // 2 it becomes [40, 43), the unclaimed 41 included.
    if (index < firstClaimedPort)
        firstClaimedPort = index;
    if (index + 1 > endClaimedPort)
        endClaimedPort = index + 1;
    return p;
}

void Node::keepPhase(int k)
{
    port(k).holdPhase();
}

bool Node::outputsUnused(int firstOut, int outCount) const noexcept
{
    for (int k = 0; k < outCount; ++k)
        if (port(firstOut + k).isUsed())
            return false;
    return true;
}

bool Node::unheard(int firstOut, int outCount) const noexcept
{
    if (skipWhenUnconnected == 0 || graph == nullptr || graph->skipUnheard == 0)
        return false;
    for (int k = 0; k < outCount; ++k)
        if (port(firstOut + k).isHeard(graph->subBlocksRendered))
            return false;
    return true;
}

bool Node::skipIdle(int firstOut, int outCount)
{
    graph->takeSkipIdleRequest();
    if (graph->skipIdleNodes == 0 || !graph->skipIdleActive.load(std::memory_order_relaxed))
        return false;
    if (!outputsUnused(firstOut, outCount))
        return false;
    // A skipped block renders nothing, so the outputs are reset here instead of still holding the
    // last rendered block.
    for (int k = 0; k < outCount; ++k)
        port(firstOut + k).reset();
    return true;
}
} // namespace zelk
