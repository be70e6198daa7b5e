#include "modules/filters/CrossoverNode.h"

#include "dsp/DspMath.h"
#include "graph/Graph.h"
#include "dsp/Vec4Math.h"

namespace zelk
{
CrossoverNode::CrossoverNode(Graph* g, const std::string& nodeName, int base) : Node(g, base)
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { inputLoPort, "inputLo", PortDirection::input },
        { inputHiPort, "inputHi", PortDirection::input },
        { xOverFrequencyPort, "xOverFrequency", PortDirection::input },
        { mixedOutputPort, "mixedOutput", PortDirection::output },
        { loOutputPort, "loOutput", PortDirection::output },
        { hiOutputPort, "hiOutput", PortDirection::output },
    };
    claimPorts(ports);
}

Vec4 CrossoverNode::coefficient(Vec4 x, float piOverFs) noexcept
{
    const Vec4 lowBound(lowNote), highBound(highNote);
    Vec4 base = lowBound + x * (highNote - lowNote);
    base = vec4::select(vec4::equal(x, Vec4(0.0f)), lowBound, base);
    base = vec4::select(vec4::equal(x, Vec4(1.0f)), highBound, base);
    base = vec4::clamp(base, lowBound, highBound);
    const Vec4 g = cutoffCache.toHz(base - 6.0f) * piOverFs;
    return g / (g + 1.0f);
}

void CrossoverNode::process()
{
    // Switched out, nothing reads the bands: the filters rest, so that switched in again
    // they start from silence rather than from whatever they held when last heard.
    if (unheard(mixedOutputPort, 3))
    {
        for (int i = 0; i < 4; ++i)
            lowStates[i] = highStates[i] = Vec4();
        return;
    }
    const int n = dsp->blockFrames;
    const Vec4* inLo = port(inputLoPort).collect();
    const Vec4* inHi = port(inputHiPort).collect();
    const Vec4* xover = port(xOverFrequencyPort).collect();
    Vec4* lo = port(loOutputPort).main;
    Vec4* hi = port(hiOutputPort).main;
    Vec4* mixed = port(mixedOutputPort).main;

    const float piOverFs = dsp->piOverFs;
    cutoffCache.invalidate();
    // The coefficient is a function of the control alone; a control held from one frame to
    // the next keeps it.
    Vec4 lastX = xover[0];
    Vec4 G = coefficient(lastX, piOverFs);
    // The states in locals: the output buffers might alias members.
    Vec4 low[4] = { lowStates[0], lowStates[1], lowStates[2], lowStates[3] };
    Vec4 high[4] = { highStates[0], highStates[1], highStates[2], highStates[3] };
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x = xover[f];
        if (!dsp::sameBits(x, lastX))
        {
            lastX = x;
            G = coefficient(x, piOverFs);
        }

        Vec4 l = dsp::guardSignal(inLo[f]);
        for (Vec4& s : low)
            l = dsp::onePoleStep(l, s, G);

        Vec4 h = dsp::guardSignal(inHi[f]);
        for (Vec4& s : high)
            h = h - dsp::onePoleStep(h, s, G);

        lo[f] = l;
        hi[f] = h;
        mixed[f] = l + h;
    }
    for (int i = 0; i < 4; ++i)
    {
        lowStates[i] = low[i];
        highStates[i] = high[i];
    }
}
} // namespace zelk
