#include "modules/output/PanSpreadNode.h"

#include "graph/Graph.h"

namespace zelk
{
PanSpreadNode::PanSpreadNode(Graph* g, const std::string& nodeName, int base) : Node(g, base)
{
    name = nodeName;
    claimPort(inLPort, "inL", 1);
    claimPort(inRPort, "inR", 1);
    claimPort(spreadControlPort, "spreadControl", 1);
    claimPort(outPort, "out", 2);
}

void PanSpreadNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* inL = port(inLPort).collect();
    const Vec4* inR = port(inRPort).collect();
    const Vec4* spread = port(spreadControlPort).collect();
    Vec4* out = port(outPort).main;

    const int k = getSourceLane();
    // a h + b l = (a + b) / 2 + (a - b) S / 2 on the left, with the sign of S turned on the
    // right; lanes 1 and 3 keep what they held.
    const Vec4 side(0.5f, 0.0f, -0.5f, 0.0f);
    const Vec4 mid(0.5f, 0.0f, 0.5f, 0.0f);
    const Vec4 written = vec4::notEqual(mid, Vec4(0.0f));
    for (int f = 0; f < n; ++f)
    {
        const Vec4 a = vec4::splat(inL[f], k);
        const Vec4 b = vec4::splat(inR[f], k);
        // Spread beyond -1 .. 1 (from modulation) is held to the swap and the pass-through.
        const Vec4 s = vec4::clamp(vec4::splat(spread[f], 0), Vec4(-1.0f), Vec4(1.0f));
        const Vec4 y = (a + b) * mid + (a - b) * s * side;
        out[f] = vec4::select(written, y, out[f]);
    }
}
} // namespace zelk
