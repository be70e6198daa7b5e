#pragma once

// Helpers for timing one module: a test-tone source for audio inputs and the loop that
// renders one sub-block per iteration and reports nanoseconds per internal frame.

#include "support/BenchGraph.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace benchsupport
{
// A tone of amplitude `level` in all lanes (lanes 1 and 3 a fifth higher), played from a
// table so that it costs next to nothing beside the module.
class ToneNode : public zelk::Node
{
public:
    ToneNode(zelk::Graph* g, int base, float level) : zelk::Node(g, base)
    {
        claimPort(0, "out", 2);
        for (int f = 0; f < 512; ++f)
        {
            const float a = 6.2831853f * static_cast<float>(f) / 512.0f;
            table[f] = Vec4(std::sin(4.0f * a), std::sin(6.0f * a), std::sin(4.0f * a), std::sin(6.0f * a)) * level;
        }
    }
    void process() override
    {
        Vec4* out = port(0).main;
        for (int f = 0; f < dsp->blockFrames; ++f)
            out[f] = table[f];
    }
    int getPortCount() override { return 1; }

    Vec4 table[512];
};

// Renders sub-blocks of 512 internal frames; the time includes the engine's own work.
inline void renderSubBlocks(benchmark::State& state, BenchEngine& engine)
{
    std::vector<float> out(2 * 128);
    platform::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        engine.graph.renderSubBlock(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    const double frames = static_cast<double>(state.iterations()) * engine.graph.dspGlobals.blockFrames;
    state.counters["ns_per_internal_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace benchsupport
