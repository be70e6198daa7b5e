// The four scenes at 48 kHz, host block 256, on each vector path of the ladder pair in the
// same run: path 0 four lanes (SSE2), 1 eight lanes (AVX2). Without AVX2 both are four lanes.

#include "support/InstrumentScenes.h"

#include "dsp/VCF.h"

#include <benchmark/benchmark.h>

namespace
{
using benchsupport::InstrumentScene;
using benchsupport::Scene;
using zelk::VCF;

void runOnPath(benchmark::State& state, Scene scene)
{
    VCF::setVectorPath(static_cast<VCF::VectorPath>(state.range(0)));
    constexpr float rate = 48000.0f;
    constexpr int block = 256;
    InstrumentScene s(scene, rate, block);
    s.renderSeconds(0.5); // past the first notes' attacks and the glides
    for (auto _ : state)
    {
        s.step();
        benchmark::DoNotOptimize(s.left.data());
        benchmark::DoNotOptimize(s.right.data());
    }
    VCF::setVectorPath(VCF::defaultVectorPath());
    const double hostFrames = static_cast<double>(state.iterations()) * block;
    state.counters["realtime_factor"] = benchmark::Counter(hostFrames / rate, benchmark::Counter::kIsRate);
}

void paths(benchmark::internal::Benchmark* b)
{
    for (int64_t path : { 0, 1 })
        b->Arg(path);
    b->ArgName("path")->Unit(benchmark::kMicrosecond);
}

void BM_VectorPath_A_InitBassLine(benchmark::State& state) { runOnPath(state, Scene::initBassLine); }
void BM_VectorPath_B_BothLayersEffectsDuophonic(benchmark::State& state) { runOnPath(state, Scene::bothLayersEffects); }
void BM_VectorPath_C_Silence(benchmark::State& state) { runOnPath(state, Scene::silence); }
void BM_VectorPath_D_LadderWorstCaseHeldNote(benchmark::State& state) { runOnPath(state, Scene::ladderWorstCase); }
BENCHMARK(BM_VectorPath_A_InitBassLine)->Apply(paths);
BENCHMARK(BM_VectorPath_B_BothLayersEffectsDuophonic)->Apply(paths);
BENCHMARK(BM_VectorPath_C_Silence)->Apply(paths);
BENCHMARK(BM_VectorPath_D_LadderWorstCaseHeldNote)->Apply(paths);
} // namespace
