/*
 * Passes one block from input to output, choosing between a zero block, a clamped copy and a plain
 * copy.
 */
#include "modules/utility/CVNode.h"

#include "graph/Graph.h"
#include "dsp/ZeroRest.h"

namespace zelk
{
CVNode::CVNode(Graph* g, const std::string& nodeName, int base, ClippingType) : Node(g, base)
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { inPort, "in", PortDirection::input },
        { levelPort, "level", PortDirection::input },
        { outPort, "out", PortDirection::output },
    };
    claimPorts(ports);
}

void CVNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    Vec4* out = port(outPort).main;
    // An unplugged input gives zeros for good: written once.
    if (silenced != 0 || (graph->restOutputStage != 0 && dsp::allZero(in, n)))
    {
        // silenced leads here whatever the input holds; an all-zero input does so only with
        // restOutputStage on, and is otherwise copied like any signal.
        zeroed.clear(out, n);
        return;
    }
    // Must precede the copy, which ends the buffer's zero state.
    zeroed.forget();
    if (clipping)
        for (int f = 0; f < n; ++f)
            out[f] = vec4::clamp(in[f], Vec4(-clipLimit), Vec4(clipLimit));
    else
        for (int f = 0; f < n; ++f)
            out[f] = in[f];
}
} // namespace zelk
