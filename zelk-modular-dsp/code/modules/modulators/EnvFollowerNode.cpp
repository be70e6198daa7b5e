/*
 * Follows the level of a stereo signal and puts it out as a smoothed control. In each frame
 * process() first refreshes the pair rmsLeft and rmsRight, either from windows of the input or
 * from samples that receiveStream() has stored. Then mode 0 glides toward that pair with one-pole
 * smoothers, while mode 1 passes it through a soft-clipped ladder. A generation counter keeps
 * samples of an earlier stream from playing after a switch.
 */
#include "modules/modulators/EnvFollowerNode.h"

#include "dsp/ControlMath.h"
#include "dsp/DspMath.h"
#include "graph/Graph.h"

#include <cmath>

namespace zelk
{
EnvFollowerNode::EnvFollowerNode(Graph* g, int base) : Node(g, base)
{
    name = "env";
    claimPort(inPort, "in", 1);
    claimPort(outPort, "out", 1);
    left.init(dsp, smoothing, 0.0f);
    right.init(dsp, smoothing, 0.0f);
}

int EnvFollowerNode::windowLengthFor(float fs) const noexcept
{
    // At least one frame, so a block never yields more windows than half its frames.
    const int w = control::truncToInt(fs * windowSeconds + 0.5f, 1);
    // The upper limit is one below the capacity because advanceWindow() also writes at index
    // windowLength, so a window spans windowLength + 1 frames.
    return w < 1 ? 1 : (w > windowCapacity - 1 ? windowCapacity - 1 : w);
}

void EnvFollowerNode::takeWindow(int frames) noexcept
{
    Vec4 sum;
    for (int f = 0; f < frames; ++f)
        sum += window[f] * window[f];
    // Root of the mean square per lane, held to 0..1: two frames of 0.6 and 0.8 give sqrt((0.36 +
    // 0.64) / 2), about 0.707.
    const Vec4 rms = vec4::clamp(vec4::sqrt(sum * (1.0f / static_cast<float>(frames))), Vec4(0.0f), Vec4(1.0f));
    rmsLeft = rms[0];
    rmsRight = rms[1];
}

void EnvFollowerNode::advanceWindow(const Vec4& input, bool frozen) noexcept
{
    if (windowPosition > windowLength)
    {
        // Passes the frames actually gathered and not windowLength, which may have changed with
        // the sample rate since the window began.
        if (!frozen) // frozen: the targets hold
            takeWindow(windowPosition);
        windowPosition = 0;
    }
    if (!frozen)
        window[windowPosition] = input;
    ++windowPosition;
}

void EnvFollowerNode::advanceStream(int decimation) noexcept
{
    // The counter restarts at 0 and is raised in the same call, so pairs follow each other
    // decimation + 1 frames apart. When the buffer runs dry the last levels hold and the counter
    // keeps rising, so the next pair to arrive is taken without delay.
    if (streamCounter > decimation && streamNext < streamCount)
    {
        rmsLeft = streamA[streamNext];
        rmsRight = streamB[streamNext];
        ++streamNext;
        ++consumed;
        streamCounter = 0;
    }
    ++streamCounter;
}

void EnvFollowerNode::receiveStream(const float* a, const float* b, int count) noexcept
{
    // Samples beyond the capacity are dropped, and the new batch replaces whatever was still
    // unread.
    const int n = count < 0 ? 0 : (count > streamCapacity ? streamCapacity : count);
    for (int i = 0; i < n; ++i)
    {
        streamA[i] = control::clampTo(control::finiteOr(a[i], 0.0f), 0.0f, 1.0f);
        streamB[i] = control::clampTo(control::finiteOr(b[i], 0.0f), 0.0f, 1.0f);
    }
    streamCount = n;
    streamNext = 0;
    // Handed over after the latest switch, so it belongs to the current stream.
    playedGeneration = streamGeneration.load(std::memory_order_acquire);
}

void EnvFollowerNode::process()
{
    // Either early return leaves the published level and the smoothers' values as they were.
    if (skipIdle(outPort, 1))
        return;
    if (skipWhenUnconnected != 0 && outputsUnused(outPort, 1))
        return;

    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).main;
    Vec4* out = port(outPort).main;
    windowLength = windowLengthFor(dsp->fs);

    // The CV link may write any rate; a rate outside 0 ... 1 would make the smoother diverge.
    const float p = control::clampTo(control::finiteOr(smoothing, 1e-4f), 0.0f, 1.0f);
    left.setRate(p);
    right.setRate(p);

    // The rewiring switches the mode; freeze follows it, so no windows of the unused input
    // are gathered while received samples play.
    const bool receiving = receivedStream.load(std::memory_order_acquire);
    const uint32_t generation = streamGeneration.load(std::memory_order_acquire);
    // Samples left from before the switch are discarded. A batch received after it has already set
    // playedGeneration, so it survives this test.
    if (generation != playedGeneration)
    {
        playedGeneration = generation;
        streamCount = streamNext = streamCounter = consumed = 0;
    }
    if (receiving != streaming)
    {
        streaming = receiving;
        // Written only when the mode changes, so a freeze set in between stays in force until the
        // next change.
        freeze = receiving ? 1 : 0;
        streamCounter = 0;
        if (!receiving)
            streamCount = streamNext = 0;
    }
    const bool frozen = freeze != 0;
    // Internal frames per received sample, as the sender decimates.
    const int decimation = control::truncToInt(dsp->fs * 0.0004f + 0.5f, 1);
    const bool separate = stereo != 0;

    if (mode == 0)
    {
        // The smoothers' step, with the coefficient for this rate taken once per block.
        left.updateCoefficient();
        right.updateCoefficient();
        // One coefficient serves both channels, as both were given the same rate above.
        const float a = left.coeff;
        float l = left.current, r = right.current;
        for (int f = 0; f < n; ++f)
        {
            if (streaming)
                advanceStream(decimation);
            else
                advanceWindow(in[f], frozen);

            // Each frame shows the value before its step.
            if (separate)
            {
                out[f] = Vec4(l, r, l, r);
                const float nextR = r + (rmsRight - r) * a;
                // Once a step is too small to change the float, the value jumps to its target and
                // does not stall just short of it.
                r = nextR == r ? rmsRight : nextR;
                const float nextL = l + (rmsLeft - l) * a;
                l = nextL == l ? rmsLeft : nextL;
            }
            else
            {
                out[f] = Vec4(l);
                // Without separate channels the louder side drives all four lanes, and only the
                // left smoother moves.
                const float target = std::fmax(rmsLeft, rmsRight);
                const float nextL = l + (target - l) * a;
                l = nextL == l ? target : nextL;
            }
        }
        left.current = l;
        right.current = r;
        left.target = separate ? rmsLeft : std::fmax(rmsLeft, rmsRight);
        right.target = rmsRight;
    }
    else if (mode == 1)
    {
        const float cutoff = control::clampTo(cutoffHz, 0.0f, 80000.0f);
        const float g = dsp->piOverFs * cutoff;
        const Vec4 G(g / (1.0f + g));
        // The feedback factor grows with the cutoff up to 400 Hz: 200 Hz gives 0.25, and from 400
        // Hz on it stays 0.5.
        const float k = cutoff < 400.0f ? 0.5f * cutoff / 400.0f : 0.5f;
        const Vec4 twoG = G * 2.0f;
        for (int f = 0; f < n; ++f)
        {
            if (streaming)
                advanceStream(decimation);
            else
                advanceWindow(in[f], frozen);

            const Vec4 x(rmsLeft, rmsRight, rmsLeft, rmsRight);
            // The feedback is the second stage's output from the frame before, so ladderOutput
            // must be updated only after this line.
            const Vec4 x1 = dsp::softClip(x - ladderOutput * (0.4f * k)) * 2.0f;
            const Vec4 y1 = dsp::onePoleStep(x1, ladder[0], G);
            const Vec4 y2 = dsp::onePoleStep(y1, ladder[1], G);
            const Vec4 y3 = dsp::onePoleStep(y2, ladder[2], G);
            ladder[3] += twoG * (y3 - ladder[3]);
            ladderOutput = y2;
            out[f] = separate ? y2 * 0.5f : Vec4(5.0f * y2[0]);
        }
    }

    // Lane 0 of the block's first frame stands for the whole block; an empty block publishes 0.
    published.store(n > 0 ? control::clampTo(out[0][0], 0.0f, 1.0f) : 0.0f, std::memory_order_relaxed);
}
} // namespace zelk
