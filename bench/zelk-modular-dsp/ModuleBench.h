#pragma once

// Timing one sound module on its own: constant or slowly moving sources feed its inputs,
// one sub-block is rendered so every source has run, then the module's process() alone is
// timed, 512 internal frames per call.

#include "support/BenchGraph.h"

#include <benchmark/benchmark.h>

namespace benchsupport
{
// Writes a value per frame: `value` plus `slope` times the frames since the start.
class SourceNode : public zelk::Node
{
public:
    SourceNode(zelk::Graph* g, int base, Vec4 v, float perFrame = 0.0f) : zelk::Node(g, base), value(v), slope(perFrame)
    {
        claimPort(0, "out", 2);
    }
    void process() override
    {
        Vec4* out = port(0).main;
        for (int f = 0; f < dsp->blockFrames; ++f)
        {
            out[f] = value + Vec4(slope * static_cast<float>(frame % 100000));
            ++frame;
        }
    }
    int getPortCount() override { return 1; }

    Vec4 value;
    float slope;
    int frame = 0;
};

// Adds a source at `sourcePort` (node index `nodeIndex`) wired into `input`.
inline void feed(BenchGraph& g, int input, int sourcePort, int nodeIndex, Vec4 value, float slope = 0.0f)
{
    g.addNode("source" + std::to_string(nodeIndex), new SourceNode(&g, sourcePort, value, slope), nodeIndex);
    g.getPort(input).wire(g.getPort(sourcePort));
}

// Times `module->process()`; `beforeEach` may change inputs between calls.
template <typename BeforeEach>
void timeModule(benchmark::State& state, BenchEngine& engine, zelk::Node* module, BeforeEach beforeEach)
{
    std::vector<float> out(2 * 128);
    platform::ScopedNoDenormals noDenormals;
    engine.graph.renderSubBlock(out.data());
    for (auto _ : state)
    {
        beforeEach();
        module->process();
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * engine.graph.dspGlobals.blockFrames;
    state.counters["ns_per_internal_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline void timeModule(benchmark::State& state, BenchEngine& engine, zelk::Node* module)
{
    timeModule(state, engine, module, [] {});
}
} // namespace benchsupport
