#include "modules/output/DownSampleNode.h"

#include "graph/Graph.h"

namespace zelk
{
DownSampleNode::DownSampleNode(Graph* g, int base, int f)
    : Node(g, base), factor(f > 0 ? f : (g->dspGlobals.factor > 0 ? g->dspGlobals.factor : 1))
{
    name = "downsample";
    claimPort(inPort, "in", 1);
    claimPort(outPort, "out", 2);

    table.resize(static_cast<size_t>(factor));
    for (int j = 1; j < factor; ++j)
    {
        Phase& p = table[static_cast<size_t>(j)];
        const float x = static_cast<float>(j) / static_cast<float>(factor);
        const float x2 = x * x, x3 = x2 * x;
        p.c0 = -0.5f * x3 + x2 - 0.5f * x;
        p.c1 = 1.5f * x3 - 2.5f * x2 + 1.0f;
        p.c2 = -1.5f * x3 + 2.0f * x2 + 0.5f * x;
        p.c3 = 0.5f * x3 - 0.5f * x2;
        p.fraction = x;
        p.index = j;
    }
}

void DownSampleNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    Vec4* out = port(outPort).main;

    if (dsp->factor <= 1)
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
        return;
    }

    const int F = factor;
    const int frames = n / F;
    const Vec4 divisor(static_cast<float>(F));
    const Vec4 lo(-1.0f), hi(1.0f);
    for (int i = 0; i < frames; ++i)
    {
        const Vec4* src = in + i * F;
        Vec4 acc = phaseZero;
        phaseZero = src[0];
        for (int j = 1; j < F; ++j)
        {
            Phase& p = table[static_cast<size_t>(j)];
            const Vec4 v = src[j];
            acc += v * p.c0 + p.history[0] * p.c1 + p.history[1] * p.c2 + p.history[2] * p.c3;
            p.history[3] = p.history[2];
            p.history[2] = p.history[1];
            p.history[1] = p.history[0];
            p.history[0] = v;
        }
        out[i] = vec4::clamp(acc / divisor, lo, hi);
    }
}
} // namespace zelk
