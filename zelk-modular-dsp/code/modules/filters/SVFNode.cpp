/*
 * Renders one block of a multi-response filter. The response is picked once per block: process()
 * collects the inputs, truncates the type value and enters the run() instance for that response,
 * so the frame loop holds no switch. run() asks coefficients() for new gains when a control
 * changes and carries the filter state from block to block through svf. coefficients() converts
 * notes to Hz through cutoffCache, which process() invalidates before each run().
 */
#include "modules/filters/SVFNode.h"

#include "graph/Graph.h"
#include "dsp/HeldOutput.h"
#include "dsp/Vec4Math.h"

namespace zelk
{
SVFNode::SVFNode(Graph* g, int base, SVFMode) : Node(g, base)
{
    name = "svf";
    static constexpr PortSpec ports[] = {
        { inPort, "in", PortDirection::input, 22000.0f },
        { freqPort, "freq", PortDirection::input },
        { resPort, "res", PortDirection::input },
        { typePort, "type", PortDirection::input },
        { controlPort, "control", PortDirection::input, 100000.0f },
        { outPort, "out", PortDirection::output, 330.0f },
    };
    claimPorts(ports);
}

// The gains and damping of one frame's controls.
SVFNode::Coefficients SVFNode::coefficients(Vec4 freq, Vec4 res, Vec4 control, float piOverFs) noexcept
{
    const Vec4 lo(lowNote), hi(highNote);
    // Linear in notes, so 0.5 gives 11.623683 + 0.5 * 107.589407, about note 65.42. The two
    // selects make controls of 0 and 1 land exactly on the bounds, free of rounding.
    Vec4 base = lo + freq * (highNote - lowNote);
    base = vec4::select(vec4::equal(freq, Vec4(0.0f)), lo, base);
    base = vec4::select(vec4::equal(freq, Vec4(1.0f)), hi, base);
    base = vec4::clamp(base, lo, hi);
    // Added after the clamp, so modulation can push the note past either bound: freq 1 with
    // control 1 gives about 134.2. Only the clamp in Hz below limits the result.
    const Vec4 note = base + dsp::guardSignal(control) * 15.0f;
    const Vec4 hz = vec4::clamp(cutoffCache.toHz(note), Vec4(0.0f), Vec4(80000.0f));

    const Vec4 g = hz * piOverFs;
    // Lane 0 sets the damping of all four lanes. It falls as res rises: 0 gives 2, 0.75 gives 0.5,
    // and 1 gives 0.
    const float r = vec4::clamp(res, Vec4(0.0f), Vec4(1.0f))[0];
    const Vec4 k(2.0f - 2.0f * r);
    return { StateVariableFilter::gains(g, k), k };
}

template <int Mode>
void SVFNode::run(const Vec4* in, const Vec4* freq, const Vec4* res, const Vec4* control, Vec4* out, int n) noexcept
{
    const float piOverFs = dsp->piOverFs;
    // The gains are functions of the controls alone: controls held from one frame to the
    // next keep them. The state in a local, as the output might alias it.
    StateVariableFilter state = svf;
    Vec4 lastFreq = freq[0], lastRes = res[0], lastControl = control[0];
    Coefficients c = coefficients(lastFreq, lastRes, lastControl, piOverFs);
    // Controls that stand all block keep the first frame's gains: no frame need look.
    Vec4 unused;
    const bool steady = dsp::steadyBlock(freq, n, unused) && dsp::steadyBlock(res, n, unused)
                        && dsp::steadyBlock(control, n, unused);
    for (int f = 0; f < n; ++f)
    {
        if (!steady
            && (!dsp::sameBits(freq[f], lastFreq) || !dsp::sameBits(res[f], lastRes)
                || !dsp::sameBits(control[f], lastControl)))
        {
            lastFreq = freq[f];
            lastRes = res[f];
            lastControl = control[f];
            c = coefficients(lastFreq, lastRes, lastControl, piOverFs);
        }
        const Vec4 x = dsp::guardSignal(in[f]);
        // The state advances even when no response matches, so a later valid type continues from
        // the current signal.
        const StateVariableFilter::Taps taps = state.tick(x, c.gains);
        if constexpr (Mode >= svfLowPass && Mode <= svfAllPass)
            out[f] = StateVariableFilter::mix<Mode>(x, c.damping, taps);
        else
            (void) out; // an unknown response leaves the output as it was
    }
    svf = state;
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
    // Published for currentMode(); -1 means no response. A type of -0.5 counts as 0 and 5.9 as 5.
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
