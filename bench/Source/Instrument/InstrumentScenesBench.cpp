// The whole instrument through the engine host in the four scenes of the performance targets
// (support/InstrumentScenes.h), at 44.1, 48 and 96 kHz, host block 256 (and 64 for the first
// sound's bass line). Reports the real-time factor (seconds of audio per second of
// computing), the cost per internal frame and, for the ladder scene, the feedback passes per
// frame.

#include "support/InstrumentScenes.h"

#include "modules/filters/VCFDualNode.h"

#include <benchmark/benchmark.h>

namespace
{
using benchsupport::InstrumentScene;
using benchsupport::Scene;

uint64_t ladderPasses(InstrumentScene& s)
{
    uint64_t passes = 0;
    for (const char* name : { "synthLpfNode", "synthHpfNode" })
        if (auto* vcf = dynamic_cast<zelk::VCFDualNode*>(s.graph.getNode(name)))
            passes += vcf->kernel().solvePasses;
    return passes;
}

void runScene(benchmark::State& state, Scene scene)
{
    const float rate = static_cast<float>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    InstrumentScene s(scene, rate, block);
    // levers 0: the render as it was before the skips and bypasses that keep the sound.
    if (state.range(2) == 0)
        benchsupport::setLevers(s, false);
    s.renderSeconds(0.5); // past the first notes' attacks and the glides
    const uint64_t passesBefore = ladderPasses(s);
    for (auto _ : state)
    {
        s.step();
        benchmark::DoNotOptimize(s.left.data());
        benchmark::DoNotOptimize(s.right.data());
    }
    const double hostFrames = static_cast<double>(state.iterations()) * block;
    const double internalFrames = hostFrames * s.graph.dspGlobals.factor;
    state.counters["realtime_factor"] = benchmark::Counter(hostFrames / rate, benchmark::Counter::kIsRate);
    state.counters["ns_per_internal_frame"] =
        benchmark::Counter(internalFrames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (scene == Scene::ladderWorstCase)
        // Both filter nodes, each one solve per internal frame.
        state.counters["ladder_passes_per_frame"] =
            static_cast<double>(ladderPasses(s) - passesBefore) / std::max(2.0 * internalFrames, 1.0);
}

void rates(benchmark::internal::Benchmark* b, bool small)
{
    for (int64_t rate : { 44100, 48000, 96000 })
    {
        for (int64_t levers : { 0, 1 })
        {
            b->Args({ rate, 256, levers });
            if (small)
                b->Args({ rate, 64, levers });
        }
    }
    b->ArgNames({ "rate", "block", "levers" })->Unit(benchmark::kMicrosecond);
}

void BM_A_FirstSoundBassLine(benchmark::State& state) { runScene(state, Scene::firstSoundBassLine); }
void BM_B_BothLayersEffectsDuophonic(benchmark::State& state) { runScene(state, Scene::bothLayersEffects); }
void BM_C_Silence(benchmark::State& state) { runScene(state, Scene::silence); }
void BM_D_LadderWorstCaseHeldNote(benchmark::State& state) { runScene(state, Scene::ladderWorstCase); }
BENCHMARK(BM_A_FirstSoundBassLine)->Apply([](auto* b) { rates(b, true); });
BENCHMARK(BM_B_BothLayersEffectsDuophonic)->Apply([](auto* b) { rates(b, false); });
BENCHMARK(BM_C_Silence)->Apply([](auto* b) { rates(b, false); });
BENCHMARK(BM_D_LadderWorstCaseHeldNote)->Apply([](auto* b) { rates(b, false); });
} // namespace
