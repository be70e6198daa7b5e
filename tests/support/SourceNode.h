#pragma once

// The one source node of the test and benchmark rigs: a single output whose frame k (the
// internal frames since the node started) is a function of k. A constant, a per-lane sine,
// a sequence played once and a block replayed every sub-block are the common cases. In
// place of a link that fills a module's input buffer directly, it can write there instead.

#include "graph/DspGlobals.h"
#include "graph/Node.h"
#include "Platform/Vec4.h"
#include "graph/Port.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace testsupport
{
class SourceNode : public zelk::Node
{
public:
    using Function = std::function<Vec4(int64_t frame)>;
    static constexpr int64_t forever = std::numeric_limits<int64_t>::max();

    SourceNode(zelk::Graph* graph, int basePort, Vec4 constant = Vec4()) : zelk::Node(graph, basePort), value(constant)
    {
        claimPort(0, "out", 2);
    }
    SourceNode(zelk::Graph* graph, int basePort, Function f) : SourceNode(graph, basePort) { function = std::move(f); }

    void set(Vec4 v)
    {
        value = v;
        function = nullptr;
        block.clear();
    }
    void set(float v) { set(Vec4(v)); }
    void setFunction(Function f)
    {
        function = std::move(f);
        block.clear();
    }

    // amplitude[i] sin(2 pi hz[i] k / fs) in lane i, fs the internal rate when the frame is
    // written, up to frame `until`; 0 from there on.
    void setSine(Vec4 hz, Vec4 amplitude, int64_t until = forever)
    {
        setFunction([this, hz, amplitude, until](int64_t k) {
            Vec4 v;
            if (k < until)
            {
                const double fs = dsp->fs;
                for (int lane = 0; lane < 4; ++lane)
                    v.set(lane, static_cast<float>(amplitude[lane] * std::sin(2.0 * M_PI * hz[lane] * static_cast<double>(k) / fs)));
            }
            return v;
        });
    }

    // Plays `frames` from the next frame on, then holds `after`.
    void play(std::vector<Vec4> frames, Vec4 after = Vec4());

    // Writes f(0) ... f(n - 1) again in every sub-block of n frames: a moving input that
    // costs next to nothing beside the node being timed.
    void repeatBlock(const Function& f)
    {
        function = nullptr;
        block.resize(zelk::DspGlobals::maxBlockFrames);
        for (int k = 0; k < zelk::DspGlobals::maxBlockFrames; ++k)
            block[static_cast<size_t>(k)] = f(k);
    }

    // Writes into `buffer`'s main buffer from now on instead of into its own output.
    void fill(zelk::Port& buffer) { target = &buffer; }

    void process() override
    {
        Vec4* out = target != nullptr ? target->main : port(0).main;
        const int n = dsp->blockFrames;
        if (!block.empty())
            for (int f = 0; f < n; ++f)
                out[f] = block[static_cast<size_t>(f)];
        else if (function)
            for (int f = 0; f < n; ++f)
                out[f] = function(frame + f);
        else
            for (int f = 0; f < n; ++f)
                out[f] = value;
        frame += n;
        ++processCount;
    }
    int getPortCount() override { return 1; }

    Vec4 value;        // written while there is neither a function nor a block
    Function function;
    std::vector<Vec4> block;
    int64_t frame = 0; // frames written so far
    int processCount = 0;
    zelk::Port* target = nullptr;
};

// Signals as functions of the frame, for SourceNode's constructor, setFunction and
// repeatBlock.

// The same value in every frame (where a list of inputs wants a function).
inline SourceNode::Function constant(Vec4 value)
{
    return [value](int64_t) { return value; };
}

// `frames` from frame `from` on, `after` before and beyond them.
inline SourceNode::Function sequence(std::vector<Vec4> frames, Vec4 after = Vec4(), int64_t from = 0)
{
    return [frames = std::move(frames), after, from](int64_t k) {
        const int64_t i = k - from;
        return i >= 0 && i < static_cast<int64_t>(frames.size()) ? frames[static_cast<size_t>(i)] : after;
    };
}

inline void SourceNode::play(std::vector<Vec4> frames, Vec4 after)
{
    setFunction(sequence(std::move(frames), after, frame));
}

// `value` at frame `at`, 0 elsewhere.
inline SourceNode::Function impulse(int64_t at, Vec4 value)
{
    return [at, value](int64_t k) { return k == at ? value : Vec4(); };
}

// start + perFrame k: a ramp (a frame counter for start 0, perFrame 1, exact below 2^24).
inline SourceNode::Function line(Vec4 start, float perFrame)
{
    return [start, perFrame](int64_t k) { return start + Vec4(perFrame * static_cast<float>(k)); };
}

// A naive sawtooth per lane in [-amplitude, amplitude], at the internal rate `fs`.
inline SourceNode::Function saw(Vec4 hz, float amplitude, float fs = 176400.0f)
{
    return [hz, amplitude, fs](int64_t k) {
        Vec4 v;
        for (int l = 0; l < 4; ++l)
        {
            const float phase = static_cast<float>(k) * hz[l] / fs;
            v.set(l, amplitude * (2.0f * (phase - static_cast<float>(static_cast<int>(phase))) - 1.0f));
        }
        return v;
    };
}
} // namespace testsupport
