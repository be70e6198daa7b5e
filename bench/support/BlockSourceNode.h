#pragma once

// Benchmark helpers for single modules: a source node that replays a prepared block, and a
// loop that times one node's process() alone, in nanoseconds per internal frame.

#include "support/BenchGraph.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace benchsupport
{
// Writes the same prepared block to its output port every sub-block.
class BlockSourceNode : public zelk::Node
{
public:
    BlockSourceNode(zelk::Graph* g, int base, std::function<Vec4(int frame)> signal) : zelk::Node(g, base)
    {
        claimPort(0, "out", 2);
        for (int f = 0; f < zelk::DspGlobals::maxBlockFrames; ++f)
            block[f] = signal(f);
    }
    void process() override
    {
        Vec4* out = port(0).main;
        for (int f = 0; f < dsp->blockFrames; ++f)
            out[f] = block[f];
    }
    int getPortCount() override { return 1; }

    Vec4 block[zelk::DspGlobals::maxBlockFrames];
};

// A naive sawtooth per lane, in [-amplitude, amplitude].
inline std::function<Vec4(int)> saw(Vec4 hz, float amplitude, float fs = 176400.0f)
{
    return [=](int f) {
        Vec4 v;
        for (int l = 0; l < 4; ++l)
        {
            const float phase = static_cast<float>(f) * hz[l] / fs;
            v.set(l, amplitude * (2.0f * (phase - static_cast<float>(static_cast<int>(phase))) - 1.0f));
        }
        return v;
    };
}

inline std::function<Vec4(int)> constant(Vec4 value)
{
    return [=](int) { return value; };
}

// A ramp from `from` to `to` over the block (a moving control, e.g. an envelope).
inline std::function<Vec4(int)> ramp(float from, float to)
{
    return [=](int f) { return Vec4(from + (to - from) * static_cast<float>(f) / 512.0f); };
}

// Renders one sub-block so that every source has run, then times `node` alone.
inline void timeNode(benchmark::State& state, BenchEngine& engine, zelk::Node* node)
{
    std::vector<float> out(2 * 512);
    platform::ScopedNoDenormals noDenormals;
    engine.graph.renderSubBlock(out.data());
    for (auto _ : state)
    {
        node->process();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * engine.graph.dspGlobals.blockFrames;
    state.counters["ns_per_internal_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace benchsupport
