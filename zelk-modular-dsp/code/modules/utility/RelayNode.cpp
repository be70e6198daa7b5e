/*
 * Compares each lane of each input frame with one threshold that is read once per block.
 */
#include "modules/utility/RelayNode.h"

#include "graph/Graph.h"

namespace zelk
{
RelayNode::RelayNode(Graph* g, int base) : Node(g, base)
{
    name = "synthAccentRelay";
    claimPort(inputPort, "input", 1);
    claimPort(thresholdInPort, "thresholdIn", 1);
    claimPort(outputPort, "output", 2);
}

void RelayNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inputPort).collect();
    const Vec4 threshold(port(thresholdInPort).collectOne()[0]);
    Vec4* out = port(outputPort).main;
    // The comparison mask keeps or clears the bits of 1.0, giving exactly 1 or 0. With a threshold
    // of 0.5, an input of 0.5 gives 1, or 0 when inverted.
    const Vec4 one(1.0f);
    if (invert == 0)
        for (int f = 0; f < n; ++f)
            out[f] = vec4::bitAnd(vec4::greaterEqual(in[f], threshold), one);
    else
        for (int f = 0; f < n; ++f)
            out[f] = vec4::bitAnd(vec4::lessThan(in[f], threshold), one);
}
} // namespace zelk
