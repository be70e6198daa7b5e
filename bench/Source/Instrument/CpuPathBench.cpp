// The four scenes at 48 kHz, host block 256, with the frame loops on each instruction set in
// the same run: path 0 SSE2, 1 AVX2 (without AVX2 both are SSE2). The ladder pair keeps its
// own default path.

#include "support/InstrumentScenes.h"

#include "dsp/CpuPath.h"

#include <benchmark/benchmark.h>

namespace
{
using benchsupport::InstrumentScene;
using benchsupport::Scene;
namespace cpu = zelk::cpu;

void runOnPath(benchmark::State& state, Scene scene)
{
    cpu::setPath(static_cast<cpu::Path>(state.range(0)));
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
    cpu::setPath(cpu::defaultPath());
    const double hostFrames = static_cast<double>(state.iterations()) * block;
    state.counters["realtime_factor"] = benchmark::Counter(hostFrames / rate, benchmark::Counter::kIsRate);
}

void paths(benchmark::internal::Benchmark* b)
{
    for (int64_t path : { 0, 1 })
        b->Arg(path);
    b->ArgName("path")->Unit(benchmark::kMicrosecond);
}

void BM_CpuPath_A_InitBassLine(benchmark::State& state) { runOnPath(state, Scene::initBassLine); }
void BM_CpuPath_B_BothLayersEffectsDuophonic(benchmark::State& state) { runOnPath(state, Scene::bothLayersEffects); }
void BM_CpuPath_C_Silence(benchmark::State& state) { runOnPath(state, Scene::silence); }
void BM_CpuPath_D_LadderWorstCaseHeldNote(benchmark::State& state) { runOnPath(state, Scene::ladderWorstCase); }
BENCHMARK(BM_CpuPath_A_InitBassLine)->Apply(paths);
BENCHMARK(BM_CpuPath_B_BothLayersEffectsDuophonic)->Apply(paths);
BENCHMARK(BM_CpuPath_C_Silence)->Apply(paths);
BENCHMARK(BM_CpuPath_D_LadderWorstCaseHeldNote)->Apply(paths);
} // namespace
