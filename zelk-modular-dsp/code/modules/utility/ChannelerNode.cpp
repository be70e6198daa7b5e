#include "modules/utility/ChannelerNode.h"

#include "graph/Graph.h"

namespace zelk
{
ChannelerNode::ChannelerNode(Graph* g, const std::string& nodeName, int base, ChannelerConfiguration c)
    : Node(g, base), configuration(c)
{
    name = nodeName;
    claimPort(inPort, "in", PortDirection::input);
    claimPort(outPort, "out", PortDirection::output);
}

void ChannelerNode::applyConfiguration(int c) noexcept
{
    switch (c)
    {
    case channelerSpreadPairs: src = { 0, 0, 1, 1 }; break;
    case channelerFirstPair:
    case channelerFirstPairB:
    case channelerLanes01:
    case channelerKeepPair:
        src[0] = 0;
        src[1] = 1;
        gain[2] = gain[3] = 0.0f;
        break;
    case channelerLanes23:
        src[0] = 2;
        src[1] = 3;
        gain[2] = gain[3] = 0.0f;
        break;
    case channelerLane0: src = { 0, 0, 0, 0 }; break;
    case channelerLane1: src = { 1, 1, 1, 1 }; break;
    case channelerLane2: src = { 2, 2, 2, 2 }; break;
    case channelerLane3: src = { 3, 3, 3, 3 }; break;
    case channelerPackStereo:
        src[0] = 0;
        src[1] = 2;
        gain[2] = gain[3] = 0.0f;
        break;
    case channelerUnpackStereo:
        src[0] = 0;
        src[2] = 1;
        gain[1] = gain[3] = 0.0f;
        break;
    default: src = { 0, 1, 2, 3 }; break;
    }
}

void ChannelerNode::process()
{
    // Without state: nothing to keep while nobody hears it.
    if (unheard(outPort, 1))
        return;
    applyConfiguration(configuration.load(std::memory_order_relaxed));

    // Lane masks: output lanes that take input lane j.
    Vec4 takes[3];
    Vec4 gains;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 3; ++j)
            takes[j].set(i, src[static_cast<size_t>(i)] == j ? 1.0f : 0.0f);
        gains.set(i, gain[static_cast<size_t>(i)]);
    }
    for (Vec4& t : takes)
        t = vec4::equal(t, Vec4(1.0f));

    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    Vec4* out = port(outPort).main;
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x = in[f];
        const Vec4 picked = vec4::select(
            takes[0], vec4::splat(x, 0),
            vec4::select(takes[1], vec4::splat(x, 1), vec4::select(takes[2], vec4::splat(x, 2), vec4::splat(x, 3))));
        out[f] = picked * gains;
    }
}
} // namespace zelk
