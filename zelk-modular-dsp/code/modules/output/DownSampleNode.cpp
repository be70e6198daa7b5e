/*
 * Turns blocks at the internal rate into host-rate output by averaging F interpolated phases per
 * output frame. The constructor works out the cubic weights once; process then picks between
 * resting on zeros, a plain copy, the fast loop for a factor of 4 and the general loop. Both loops
 * continue from the same stored histories and use the same arithmetic, so a change to one has to
 * be made in the other.
 */
#include "modules/output/DownSampleNode.h"

#include "graph/Graph.h"

namespace zelk
{
DownSampleNode::DownSampleNode(Graph* g, int base, int f)
    : Node(g, base), factor(f > 0 ? f : (g->dspGlobals.factor > 0 ? g->dspGlobals.factor : 1))
{
    name = "downsample";
    claimPort(inPort, "in", PortDirection::input);
    claimPort(outPort, "out", PortDirection::output);

    table.resize(static_cast<size_t>(factor));
    for (int j = 1; j < factor; ++j)
    {
        Phase& p = table[static_cast<size_t>(j)];
        // The weights add up to 1, so a constant input keeps its level. At x = 0.5 they are
        // -0.0625, 0.5625, 0.5625 and -0.0625. The read point lies 1 + x frames back, which
        // cancels the phase's own offset of x: every phase is read at the instant of the previous
        // frame's phase 0 sample.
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

void DownSampleNode::decimateByFour(const Vec4* in, Vec4* out, int frames) noexcept
{
    // The engine's own factor, with the phases' histories in registers: the output stores
    // could alias the table and would keep them in memory from frame to frame.
    Vec4 h[4][3];
    float c0[4], c1[4], c2[4], c3[4];
    for (int j = 1; j < 4; ++j)
    {
        const Phase& p = table[static_cast<size_t>(j)];
        for (int k = 0; k < 3; ++k)
            h[j][k] = p.history[k];
        c0[j] = p.c0;
        c1[j] = p.c1;
        c2[j] = p.c2;
        c3[j] = p.c3;
    }
    Vec4 zero = phaseZero;
    const Vec4 divisor(4.0f);
    const Vec4 lo(-1.0f), hi(1.0f);
    for (int i = 0; i < frames; ++i)
    {
        const Vec4* src = in + i * 4;
        Vec4 acc = zero;
        zero = src[0];
        for (int j = 1; j < 4; ++j)
        {
            const Vec4 v = src[j];
            acc += v * c0[j] + h[j][0] * c1[j] + h[j][1] * c2[j] + h[j][2] * c3[j];
            h[j][2] = h[j][1];
            h[j][1] = h[j][0];
            h[j][0] = v;
        }
        // The cubic can overshoot its samples: at x = 0.5 the run -1, 1, 1, -1 reads as 1.25,
        // hence the clamp.
        out[i] = vec4::clamp(acc / divisor, lo, hi);
    }
    phaseZero = zero;
    for (int j = 1; j < 4; ++j)
    {
        Phase& p = table[static_cast<size_t>(j)];
        // The oldest frame, as the shifting frame by frame leaves it.
        if (frames >= 3)
            p.history[3] = frames == 3 ? p.history[0] : in[(frames - 4) * 4 + j];
        else if (frames == 2)
            p.history[3] = p.history[1];
        else if (frames == 1)
            p.history[3] = p.history[2];
        // This has to follow the choice of history[3], which still reads the old entries. After 5
        // frames, entries 0 to 3 hold frames 4, 3, 2 and 1.
        for (int k = 0; k < 3; ++k)
            p.history[k] = h[j][k];
    }
}

bool DownSampleNode::historiesZero() const noexcept
{
    if (!dsp::allZero(&phaseZero, 1))
        return false;
    // All four entries are checked although the sum uses three, so history[3] must be kept correct
    // by both loops.
    for (size_t j = 1; j < table.size(); ++j)
        if (!dsp::allZero(table[j].history, 4))
            return false;
    return true;
}

void DownSampleNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    Vec4* out = port(outPort).main;

    // Every term is a +0 then, and so is their sum: the histories stay as they are.
    if (graph->restOutputStage != 0 && dsp->factor > 1 && dsp::allZero(in, n) && historiesZero())
    {
        zeroed.clear(out, n / factor);
        return;
    }
    // The paths below write new samples into the output, so the record of it being zeroed is
    // dropped first.
    zeroed.forget();

    // Without oversampling the block is copied as it is, with no clamp and no change to the
    // histories.
    if (dsp->factor <= 1)
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
        return;
    }

    const int F = factor;
    // A block of 64 internal frames at a factor of 4 gives 16 output frames; a remainder would be
    // dropped.
    const int frames = n / F;
    const Vec4 divisor(static_cast<float>(F));
    const Vec4 lo(-1.0f), hi(1.0f);
    if (F == 4)
    {
        decimateByFour(in, out, frames);
        return;
    }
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
            // Shifted from the oldest entry down, so that no value is overwritten before it has
            // been moved.
            p.history[3] = p.history[2];
            p.history[2] = p.history[1];
            p.history[1] = p.history[0];
            p.history[0] = v;
        }
        out[i] = vec4::clamp(acc / divisor, lo, hi);
    }
}
} // namespace zelk
