/*
 * Times the output-stage nodes one at a time, each fed by sawtooth and constant sources. Every
 * benchmark goes through runStage, which builds a rig around the node its lambda makes, attaches
 * one signal to each input port and hands the rig to timeModule. The trunk benchmark also selects
 * a CPU path before the run and puts the default back afterwards.
 */
#include "modules/output/DownSampleNode.h"
#include "modules/output/KSystemNode.h"
#include "modules/output/PanSpreadNode.h"
#include "modules/output/StereoDownMixerNode.h"
#include "modules/output/TrunkNode.h"

#include "support/ModuleBench.h"

#include "dsp/CpuPath.h"

#include <numeric>

namespace
{
using namespace benchsupport;
using testsupport::constant;
using testsupport::saw;

// A node whose first ports take the given signals, in order.
void runStage(benchmark::State& state, const std::vector<SourceNode::Function>& signals, ModuleRig::MakeModule make)
{
    std::vector<int> inputs(signals.size());
    // Signal k goes to port k, so three signals use ports 0, 1 and 2. The order of a caller's list
    // is therefore its port assignment.
    std::iota(inputs.begin(), inputs.end(), 0);
    ModuleRig rig(std::move(make), inputs);
    for (size_t k = 0; k < signals.size(); ++k)
        rig.input(static_cast<int>(k)).setFunction(signals[k]);
    timeModule(state, rig);
}

void BM_PanSpreadNode(benchmark::State& state)
{
    runStage(state, { saw(Vec4(55.0f), 0.5f), saw(Vec4(55.3f), 0.5f), constant(Vec4(0.7f)) },
             [](TestGraph& g) { return new zelk::PanSpreadNode(&g, "spread", 0); });
}
void BM_StereoDownMixerNode(benchmark::State& state)
{
    runStage(state,
             { saw(Vec4(55.0f), 0.5f), saw(Vec4(82.4f), 0.5f), constant(Vec4(0.8f)), constant(Vec4(0.6f)),
               constant(Vec4(0.3f)), constant(Vec4(0.6f)), constant(Vec4()), constant(Vec4()) },
             [](TestGraph& g) { return new zelk::StereoDownMixerNode(&g, 0, 0); });
}
// path 0: the SSE2 loop, 1: its AVX2 copy (SSE2 again without AVX2).
void BM_TrunkNode(benchmark::State& state)
{
    // Set before runStage builds the node, so the choice holds during construction as well as
    // during the timed run.
    zelk::cpu::setPath(static_cast<zelk::cpu::Path>(state.range(0)));
    runStage(state, { saw(Vec4(55.0f), 0.5f), saw(Vec4(55.3f), 0.5f), constant(Vec4(0.7f)) },
             [](TestGraph& g) { return new zelk::TrunkNode(&g, 0, ModuleRig::firstFreePort); });
    // The setting outlives this function, so the default is restored for the benchmarks that run
    // later.
    zelk::cpu::setPath(zelk::cpu::defaultPath());
}
void BM_KSystemNode(benchmark::State& state)
{
    runStage(state, { saw(Vec4(55.0f), 0.5f) }, [](TestGraph& g) { return new zelk::KSystemNode(&g, 0); });
}
void BM_DownSampleNode(benchmark::State& state)
{
    runStage(state, { saw(Vec4(55.0f), 0.5f) }, [](TestGraph& g) { return new zelk::DownSampleNode(&g, 0, 4); });
}
BENCHMARK(BM_PanSpreadNode);
BENCHMARK(BM_StereoDownMixerNode);
// Registers two runs, path:0 and path:1; state.range(0) reads the number back.
BENCHMARK(BM_TrunkNode)->Arg(0)->Arg(1)->ArgName("path");
BENCHMARK(BM_KSystemNode);
BENCHMARK(BM_DownSampleNode);
} // namespace
