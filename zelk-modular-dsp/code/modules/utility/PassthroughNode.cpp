#include "modules/utility/PassthroughNode.h"

#include "graph/Graph.h"


namespace zelk
{
PassthroughNode::PassthroughNode(Graph* g, const std::string& nodeName, int base) : Node(g, base)
{
    name = nodeName;
    claimPort(inputPort, "input", 1);
    claimPort(outputPort, "output", 2);
}

void PassthroughNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inputPort).collect();
    Vec4* out = port(outputPort).main;
    for (int f = 0; f < n; ++f)
        out[f] = in[f];
}
} // namespace zelk
