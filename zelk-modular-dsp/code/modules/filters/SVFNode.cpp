#include "modules/filters/SVFNode.h"

#include "graph/Graph.h"
#include "dsp/Vec4Math.h"

namespace zelk
{
SVFNode::SVFNode(Graph* g, int base, SVFMode) : Node(g, base)
{
    name = "svf";
    claimPort(inPort, "in", 1, 22000.0f);
    claimPort(freqPort, "freq", 1);
    claimPort(resPort, "res", 1);
    claimPort(typePort, "type", 1);
    claimPort(controlPort, "control", 1, 100000.0f);
    claimPort(outPort, "out", 2, 330.0f);
}

template <int Mode>
void SVFNode::run(const Vec4* in, const Vec4* freq, const Vec4* res, const Vec4* control, Vec4* out, int n) noexcept
{
    const Vec4 lo(lowNote), hi(highNote);
    const Vec4 limit(stateLimit);
    const float piOverFs = dsp->piOverFs;
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x0 = freq[f];
        Vec4 base = lo + x0 * (highNote - lowNote);
        base = vec4::select(vec4::equal(x0, Vec4(0.0f)), lo, base);
        base = vec4::select(vec4::equal(x0, Vec4(1.0f)), hi, base);
        base = vec4::clamp(base, lo, hi);
        const Vec4 note = base + dsp::guardSignal(control[f]) * 15.0f;
        const Vec4 hz = vec4::clamp(cutoffCache.toHz(note), Vec4(0.0f), Vec4(80000.0f));

        const Vec4 g = hz * piOverFs;
        const float r = vec4::clamp(res[f], Vec4(0.0f), Vec4(1.0f))[0];
        const Vec4 k(2.0f - 2.0f * r);
        const Vec4 a1 = Vec4(1.0f) / (g * (g + k) + 1.0f);
        const Vec4 a2 = a1 * g;
        const Vec4 a3 = a2 * g;

        const Vec4 x = dsp::guardSignal(in[f]);
        const Vec4 e = x - ic2;
        const Vec4 bp = a1 * ic1 + a2 * e;
        const Vec4 lp = ic2 + a2 * ic1 + a3 * e;
        ic1 = vec4::clamp(bp * 2.0f - ic1, -limit, limit);
        ic2 = vec4::clamp(lp * 2.0f - ic2, -limit, limit);

        if constexpr (Mode == svfLowPass)
            out[f] = lp;
        else if constexpr (Mode == svfBandPass)
            out[f] = bp;
        else if constexpr (Mode == svfHighPass)
            out[f] = x - k * bp - lp;
        else if constexpr (Mode == svfNotch)
            out[f] = x - k * bp;
        else if constexpr (Mode == svfPeak)
            out[f] = lp * 2.0f - x + k * bp;
        else if constexpr (Mode == svfAllPass)
            out[f] = x - k * bp * 2.0f;
        else
            (void) out; // an unknown response leaves the output as it was
    }
}

void SVFNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    const Vec4* freq = port(freqPort).collect();
    const Vec4* res = port(resPort).collect();
    const Vec4* control = port(controlPort).collect();
    const float type = port(typePort).collectOne()[0];

    // Truncation toward zero; anything outside (-1, 6), NaN included, is no response.
    const int m = type > -1.0f && type < 6.0f ? static_cast<int>(type) : -1;
    mode.store(m, std::memory_order_relaxed);

    cutoffCache.invalidate();
    Vec4* out = port(outPort).main;
    switch (m)
    {
    case svfLowPass: run<svfLowPass>(in, freq, res, control, out, n); break;
    case svfBandPass: run<svfBandPass>(in, freq, res, control, out, n); break;
    case svfHighPass: run<svfHighPass>(in, freq, res, control, out, n); break;
    case svfNotch: run<svfNotch>(in, freq, res, control, out, n); break;
    case svfPeak: run<svfPeak>(in, freq, res, control, out, n); break;
    case svfAllPass: run<svfAllPass>(in, freq, res, control, out, n); break;
    default: run<-1>(in, freq, res, control, out, n); break;
    }
}
} // namespace zelk
