#pragma once

// Signal sources for module tests: per-lane sines with an optional on/off window, and a
// node that plays back a prepared sequence of frames.

#include "Graph.h"
#include "Node.h"
#include "Platform/Vec4.h"

#include <cmath>
#include <vector>

namespace testsupport
{
// out lane i = amplitude[i] sin(2 pi hz[i] t), t in internal frames since the start, while
// the frame counter lies in [onFrame, offFrame); 0 outside.
class SineSourceNode : public zelk::Node
{
public:
    SineSourceNode(zelk::Graph* g, int base, Vec4 hz, Vec4 amplitude) : zelk::Node(g, base), hz(hz), amplitude(amplitude)
    {
        claimPort(0, "out", 2);
    }

    void process() override
    {
        Vec4* out = port(0).main;
        const double fs = dsp->fs;
        for (int f = 0; f < dsp->blockFrames; ++f, ++frame)
        {
            Vec4 v;
            if (frame >= onFrame && frame < offFrame)
                for (int lane = 0; lane < 4; ++lane)
                    v.set(lane, static_cast<float>(amplitude[lane]
                                                   * std::sin(2.0 * M_PI * hz[lane] * static_cast<double>(frame) / fs)));
            out[f] = v;
        }
    }
    int getPortCount() override { return 1; }

    Vec4 hz;
    Vec4 amplitude;
    long long frame = 0;
    long long onFrame = 0;
    long long offFrame = 1LL << 62;
};

// Plays `frames` from the start, then `after` for ever.
class SequenceSourceNode : public zelk::Node
{
public:
    SequenceSourceNode(zelk::Graph* g, int base, std::vector<Vec4> frames, Vec4 after = Vec4())
        : zelk::Node(g, base), frames(std::move(frames)), after(after)
    {
        claimPort(0, "out", 2);
    }

    void process() override
    {
        Vec4* out = port(0).main;
        for (int f = 0; f < dsp->blockFrames; ++f, ++position)
            out[f] = position < frames.size() ? frames[position] : after;
    }
    int getPortCount() override { return 1; }

    std::vector<Vec4> frames;
    Vec4 after;
    size_t position = 0;
};
} // namespace testsupport
