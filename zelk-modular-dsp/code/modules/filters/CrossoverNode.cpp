#include "modules/filters/CrossoverNode.h"

#include "dsp/DspMath.h"
#include "graph/Graph.h"
#include "dsp/Vec4Math.h"

namespace zelk
{
CrossoverNode::CrossoverNode(Graph* g, const std::string& nodeName, int base) : Node(g, base)
{
    name = nodeName;
    claimPort(inputLoPort, "inputLo", 1);
    claimPort(inputHiPort, "inputHi", 1);
    claimPort(xOverFrequencyPort, "xOverFrequency", 1);
    claimPort(mixedOutputPort, "mixedOutput", 2);
    claimPort(loOutputPort, "loOutput", 2);
    claimPort(hiOutputPort, "hiOutput", 2);
}

void CrossoverNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* inLo = port(inputLoPort).collect();
    const Vec4* inHi = port(inputHiPort).collect();
    const Vec4* xover = port(xOverFrequencyPort).collect();
    Vec4* lo = port(loOutputPort).main;
    Vec4* hi = port(hiOutputPort).main;
    Vec4* mixed = port(mixedOutputPort).main;

    const Vec4 lowBound(lowNote), highBound(highNote);
    const float piOverFs = dsp->piOverFs;
    cutoffCache.invalidate();
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x = xover[f];
        Vec4 base = lowBound + x * (highNote - lowNote);
        base = vec4::select(vec4::equal(x, Vec4(0.0f)), lowBound, base);
        base = vec4::select(vec4::equal(x, Vec4(1.0f)), highBound, base);
        base = vec4::clamp(base, lowBound, highBound);
        const Vec4 g = cutoffCache.toHz(base - 6.0f) * piOverFs;
        const Vec4 G = g / (g + 1.0f);

        Vec4 l = dsp::guardSignal(inLo[f]);
        for (Vec4& s : lowStates)
            l = dsp::onePoleStep(l, s, G);

        Vec4 h = dsp::guardSignal(inHi[f]);
        for (Vec4& s : highStates)
            h = h - dsp::onePoleStep(h, s, G);

        lo[f] = l;
        hi[f] = h;
        mixed[f] = l + h;
    }
}
} // namespace zelk
