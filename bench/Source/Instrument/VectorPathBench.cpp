// The four scenes at 48 kHz, host block 256, on each vector path in the same run. VectorPath:
// the ladder pair's, path 0 four lanes (SSE2), 1 eight lanes (AVX2). CpuPath: the other frame
// loops', path 0 SSE2, 1 AVX2, with the ladder pair on its default path. Without AVX2 both
// paths are SSE2.

#include "support/InstrumentScenes.h"

#include "dsp/CpuPath.h"
#include "dsp/VCF.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace
{
using benchsupport::InstrumentScene;
using benchsupport::Scene;
using zelk::VCF;
namespace cpu = zelk::cpu;

void ladderPath(int64_t path)
{
    VCF::setVectorPath(path < 0 ? VCF::defaultVectorPath() : static_cast<VCF::VectorPath>(path));
}
void loopPath(int64_t path)
{
    cpu::setPath(path < 0 ? cpu::defaultPath() : static_cast<cpu::Path>(path));
}

// `setPath` takes the path, or -1 for the default.
void runOnPath(benchmark::State& state, Scene scene, void (*setPath)(int64_t))
{
    setPath(state.range(0));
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
    setPath(-1);
    const double hostFrames = static_cast<double>(state.iterations()) * block;
    state.counters["realtime_factor"] = benchmark::Counter(hostFrames / rate, benchmark::Counter::kIsRate);
}

void paths(benchmark::internal::Benchmark* b)
{
    for (int64_t path : { 0, 1 })
        b->Arg(path);
    b->ArgName("path")->Unit(benchmark::kMicrosecond);
}

// Named BM_VectorPath_<scene> and BM_CpuPath_<scene>.
const bool registered = [] {
    const std::pair<const char*, void (*)(int64_t)> pathSets[] = { { "BM_VectorPath_", ladderPath }, { "BM_CpuPath_", loopPath } };
    const std::pair<const char*, Scene> scenes[] = { { "A_FirstSoundBassLine", Scene::firstSoundBassLine },
                                                     { "B_BothLayersEffectsDuophonic", Scene::bothLayersEffects },
                                                     { "C_Silence", Scene::silence },
                                                     { "D_LadderWorstCaseHeldNote", Scene::ladderWorstCase } };
    for (const auto& [prefix, setPath] : pathSets)
        for (const auto& [name, scene] : scenes)
            benchmark::RegisterBenchmark((std::string(prefix) + name).c_str(),
                                         [scene = scene, setPath = setPath](benchmark::State& state) { runOnPath(state, scene, setPath); })
                ->Apply(paths);
    return true;
}();
} // namespace
