#include "modules/utility/AttenuatorNode.h"

#include "graph/Graph.h"

namespace zelk
{
AttenuatorNode::AttenuatorNode(Graph* g, const std::string& nodeName, int base, LevelType type)
    : Node(g, base), levelType(type)
{
    name = nodeName;
    claimPort(in0Port, "in0", 1);
    claimPort(in1Port, "in1", 1);
    claimPort(in2Port, "in2", 1);
    claimPort(level0Port, "level0", 1);
    claimPort(level1Port, "level1", 1);
    claimPort(level2Port, "level2", 1);
    claimPort(out0Port, "out0", 2);
    claimPort(out1Port, "out1", 2);
    claimPort(out2Port, "out2", 2);
}

template <int Curve>
void AttenuatorNode::apply(const Vec4* in, const Vec4* level, Vec4* out, int n) noexcept
{
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x = level[f];
        Vec4 gain;
        if constexpr (Curve == shapedLevel)
        {
            const Vec4 m = vec4::min(vec4::abs(x), Vec4(1.99999f));
            const Vec4 shaped = m / (Vec4(2.0f) - m);
            // Zero and below count as negative.
            gain = vec4::select(vec4::greaterThan(x, Vec4(0.0f)), shaped, -shaped);
        }
        else if constexpr (Curve == unipolarLevel)
        {
            gain = vec4::max(x, Vec4(0.0f));
        }
        else
        {
            gain = x;
        }
        out[f] = in[f] * gain;
    }
}

void AttenuatorNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in0 = port(in0Port).collect();
    const Vec4* in1 = port(in1Port).hasWiredOrParamSource() ? port(in1Port).collect() : in0;
    const Vec4* in2 = port(in2Port).hasWiredOrParamSource() ? port(in2Port).collect() : in1;
    const Vec4* ins[3] = { in0, in1, in2 };
    for (int k = 0; k < 3; ++k)
    {
        const Vec4* level = port(level0Port + k).collect();
        Vec4* out = port(out0Port + k).main;
        switch (levelType)
        {
        case shapedLevel: apply<shapedLevel>(ins[k], level, out, n); break;
        case unipolarLevel: apply<unipolarLevel>(ins[k], level, out, n); break;
        default: apply<linearLevel>(ins[k], level, out, n); break;
        }
    }
}
} // namespace zelk
