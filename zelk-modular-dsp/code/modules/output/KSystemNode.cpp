/*
 * Gathers squares and maxima over the block's frames, then moves the meters once per block at
 * rates the constructor fixed. The RMS smoothing runs in plain members and only its results go out
 * through the atomics.
 */
#include "modules/output/KSystemNode.h"

#include "graph/Graph.h"
#include "dsp/Vec4Math.h"
#include "dsp/ZeroRest.h"

#include <cmath>

namespace zelk
{
KSystemNode::KSystemNode(Graph* g, int base) : Node(g, base)
{
    name = "ksystem";
    claimPort(inPort, "in", PortDirection::input);
    claimPort(outPort, "out", PortDirection::output);

    // One-pole coefficient for 1.6667 Hz at the block rate Fref / nc.
    const DspGlobals& d = g->dspGlobals;
    // With 512 frames at a refRate of 48000, x is about 0.0178 and the coefficient about 0.106.
    const float blockLength = d.blockFrames > 0 ? static_cast<float>(d.blockFrames) : 512.0f;
    const float x = 1.6667f * blockLength / d.refRate;
    coefficient = x * (6.2831853f + 17.7f * (x * x - x));
    decay = std::exp2(static_cast<float>(d.factor) * std::log2(0.998f));
}

void KSystemNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();

    Vec4 squares, peaks;
    // Exact zeros (silence after the output stage rests) sum to zero without the frame loop.
    for (int f = 0, counted = dsp::allZero(in, n) ? 0 : n; f < counted; ++f)
    {
        const Vec4 x = dsp::guardSignal(in[f]);
        squares += x * x;
        peaks = vec4::max(vec4::abs(x), peaks);
    }
    // An empty block divides 0 by 1; 0 / 0 would leave NaN in the RMS states for good.
    const float frames = n > 0 ? static_cast<float>(n) : 1.0f;
    const float blockRmsL = std::sqrt(squares[0] / frames);
    const float blockRmsR = std::sqrt(squares[1] / frames);

    stateL += (blockRmsL - stateL) * coefficient;
    stateR += (blockRmsR - stateR) * coefficient;
    rmsL.exchange(stateL);
    rmsR.exchange(stateR);

    // The published peak is also the decay's memory: with F = 1, 0.5 falls to 0.499 when the block
    // peaks at 0.3, while 0.6 replaces it.
    const float publishedL = peakL.load(std::memory_order_relaxed);
    const float publishedR = peakR.load(std::memory_order_relaxed);
    peakL.exchange(publishedL >= peaks[0] ? publishedL * decay : peaks[0]);
    peakR.exchange(publishedR >= peaks[1] ? publishedR * decay : peaks[1]);
}
} // namespace zelk
