#pragma once

// The benchmark rig: the tests' engine and module rig (tests/support) with their SourceNode,
// and the loops that time either whole sub-blocks or one node's process() alone, reporting
// nanoseconds per internal frame.

#include "Platform/Denormals.h"
#include "support/EngineFixture.h"
#include "support/ModuleRig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace benchsupport
{
using testsupport::EngineHarness;
using testsupport::ModuleRig;
using testsupport::SourceNode;
using testsupport::TestGraph;

// The counter "ns_per_internal_frame", from the internal frames one iteration renders.
inline void reportNsPerInternalFrame(benchmark::State& state, double framesPerIteration)
{
    state.counters["ns_per_internal_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * framesPerIteration * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A parameter (node `nodeIndex`, port `portIndex`) wired into `input`.
inline void feedParam(TestGraph& g, int input, const std::string& name, int nodeIndex, int portIndex, float min, float max,
                      float value, unsigned steps = 0)
{
    g.addKParam(name, nodeIndex, portIndex, min, max, value, steps, {});
    g.getPort(input).wire(g.getPort(portIndex));
}

// A tone of amplitude `level` in all lanes (lanes 1 and 3 a fifth higher), four and six
// cycles per 512 frames: a block to replay with SourceNode::repeatBlock.
inline SourceNode::Function tone(float level)
{
    return [level](int64_t f) {
        const float a = 6.2831853f * static_cast<float>(f) / 512.0f;
        return Vec4(std::sin(4.0f * a), std::sin(6.0f * a), std::sin(4.0f * a), std::sin(6.0f * a)) * level;
    };
}

// Renders sub-blocks of 512 internal frames; the time includes the engine's own work.
inline void renderSubBlocks(benchmark::State& state, EngineHarness& engine)
{
    std::vector<float> out(2 * 128);
    platform::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        engine.graph.renderSubBlock(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    reportNsPerInternalFrame(state, engine.graph.dspGlobals.blockFrames);
}

// Renders one sub-block so that every source has run, then times `node->process()` alone
// (the sources keep what they wrote); `beforeEach` may change inputs between calls.
template <typename BeforeEach>
void timeNode(benchmark::State& state, EngineHarness& engine, zelk::Node* node, BeforeEach beforeEach)
{
    std::vector<float> out(2 * 128);
    platform::ScopedNoDenormals noDenormals;
    engine.graph.renderSubBlock(out.data());
    for (auto _ : state)
    {
        beforeEach();
        node->process();
        benchmark::ClobberMemory();
    }
    reportNsPerInternalFrame(state, engine.graph.dspGlobals.blockFrames);
}

inline void timeNode(benchmark::State& state, EngineHarness& engine, zelk::Node* node)
{
    timeNode(state, engine, node, [] {});
}

// The same for a module rig's module.
template <typename BeforeEach>
void timeModule(benchmark::State& state, ModuleRig& rig, BeforeEach beforeEach)
{
    timeNode(state, rig.engine, rig.module, beforeEach);
}

inline void timeModule(benchmark::State& state, ModuleRig& rig)
{
    timeNode(state, rig.engine, rig.module);
}
} // namespace benchsupport
