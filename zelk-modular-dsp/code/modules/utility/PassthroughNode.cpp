/*
 * Forwards one block unchanged, handing a steady input to the held output as a single value and
 * copying a varying one frame by frame.
 */
#include "modules/utility/PassthroughNode.h"

#include "graph/Graph.h"


namespace zelk
{
PassthroughNode::PassthroughNode(Graph* g, const std::string& nodeName, int base) : Node(g, base)
{
    name = nodeName;
    claimPort(inputPort, "input", PortDirection::input);
    claimPort(outputPort, "output", PortDirection::output);
}

void PassthroughNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inputPort).collect();
    Vec4* out = port(outputPort).main;
    Vec4 steady;
    if (dsp::steadyBlock(in, n, steady))
    {
        held.fill(out, n, steady, graph->holdSteadyOutputs != 0);
        return;
    }
    // The copy below replaces any held value in the buffer.
    held.forget();
    for (int f = 0; f < n; ++f)
        out[f] = in[f];
}
} // namespace zelk
