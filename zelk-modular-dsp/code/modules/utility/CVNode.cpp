#include "modules/utility/CVNode.h"

#include "graph/Graph.h"

namespace zelk
{
CVNode::CVNode(Graph* g, const std::string& nodeName, int base, ClippingType) : Node(g, base)
{
    name = nodeName;
    claimPort(inPort, "in", 1);
    claimPort(levelPort, "level", 1);
    claimPort(outPort, "out", 2);
}

void CVNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    Vec4* out = port(outPort).main;
    if (silenced != 0)
    {
        for (int f = 0; f < n; ++f)
            out[f] = Vec4();
        return;
    }
    if (clipping)
        for (int f = 0; f < n; ++f)
            out[f] = vec4::clamp(in[f], Vec4(-clipLimit), Vec4(clipLimit));
    else
        for (int f = 0; f < n; ++f)
            out[f] = in[f];
}
} // namespace zelk
