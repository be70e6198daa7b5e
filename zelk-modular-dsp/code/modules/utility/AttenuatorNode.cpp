/*
 * Scales up to three signals per block, each by its own level. process() first settles which
 * buffer feeds each output, then runs the outputs in order. Where input and level both hold still
 * over the block, it computes one frame and fills the output with it; otherwise applyCurve() runs
 * over all frames. The steadiness result of an input is shared between consecutive outputs that
 * read the same buffer.
 */
#include "modules/utility/AttenuatorNode.h"

#include "graph/Graph.h"

namespace zelk
{
AttenuatorNode::AttenuatorNode(Graph* g, const std::string& nodeName, int base, LevelType type)
    : Node(g, base), levelType(type)
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { in0Port, "in0", PortDirection::input },
        { in1Port, "in1", PortDirection::input },
        { in2Port, "in2", PortDirection::input },
        { level0Port, "level0", PortDirection::input },
        { level1Port, "level1", PortDirection::input },
        { level2Port, "level2", PortDirection::input },
        { out0Port, "out0", PortDirection::output },
        { out1Port, "out1", PortDirection::output },
        { out2Port, "out2", PortDirection::output },
    };
    claimPorts(ports);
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
            // The cap keeps the divisor above zero, so the gain stays finite. A level of 1 gives 1
            // / 1 = 1; a level of -1.5 gives 1.5 / 0.5 = 3, with the sign put back below as -3.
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

void AttenuatorNode::applyCurve(const Vec4* in, const Vec4* level, Vec4* out, int n) noexcept
{
    // Read each block, so a changed levelType takes effect at the next one. A value outside the
    // enum acts as linearLevel.
    switch (levelType)
    {
    case shapedLevel: apply<shapedLevel>(in, level, out, n); break;
    case unipolarLevel: apply<unipolarLevel>(in, level, out, n); break;
    default: apply<linearLevel>(in, level, out, n); break;
    }
}

void AttenuatorNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in0 = port(in0Port).collect();
    // The order matters: in2 falls back on the already resolved in1, so with only in0 wired all
    // three outputs read in0, and with in0 and in1 wired the third reads in1.
    const Vec4* in1 = port(in1Port).hasWiredOrParamSource() ? port(in1Port).collect() : in0;
    const Vec4* in2 = port(in2Port).hasWiredOrParamSource() ? port(in2Port).collect() : in1;
    const Vec4* ins[3] = { in0, in1, in2 };
    const bool keep = graph->holdSteadyOutputs != 0;
    // An input that feeds the next output too is looked at once, unless an output wrote it.
    const Vec4* looked = nullptr;
    bool inSteady = false;
    Vec4 x;
    for (int k = 0; k < 3; ++k)
    {
        const Vec4* level = port(level0Port + k).collect();
        Vec4* out = port(out0Port + k).main;
        if (ins[k] != looked)
        {
            // inSteady and x belong to the buffer in looked; the three must change together.
            looked = ins[k];
            inSteady = dsp::steadyBlock(looked, n, x);
        }
        Vec4 g;
        if (inSteady && dsp::steadyBlock(level, n, g))
        {
            // One frame of the same arithmetic gives the whole block.
            Vec4 y;
            applyCurve(&x, &g, &y, 1);
            held[k].fill(out, n, y, keep);
        }
        else
        {
            // Varying frames are about to replace the buffer's contents, so a fill remembered from
            // an earlier block no longer describes them.
            held[k].forget();
            applyCurve(ins[k], level, out, n);
        }
        // This output has just overwritten the buffer that was examined, so x may be out of date.
        // Clearing looked makes the next output examine it again.
        if (out == looked)
            looked = nullptr;
    }
}
} // namespace zelk
