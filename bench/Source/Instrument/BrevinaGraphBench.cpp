// The whole instrument, made by its one owner and rendered through the block loop: duophonic, both voices sounding,
// delay, chorus and compressor on. Reports the real-time factor (seconds of audio rendered
// per second of computing) at 44.1 and 48 kHz.

#include "InstrumentEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
void BM_BrevinaInstrument(benchmark::State& state)
{
    const float rate = static_cast<float>(state.range(0));
    constexpr int block = 128;

    brevina::InstrumentEngine engine;
    brevina::BrevinaGraph& graph = engine.patch();
    engine.prepare(rate, block);

    auto set = [&engine](const char* id, float value) { engine.setValue(id, value); };
    set("synth1DelayMix", 0.5f);
    set("synth1DelayFeedback", 0.6f);
    set("synth2ChorusMix", 0.5f);
    set("synth2ChorusDepth", 0.7f);
    set("synth1NoiseLevel", 0.3f);
    set("synth2NoiseLevel", 0.3f);
    set("compThreshold", 0.3f);
    set("compEnabled", 1.0f);
    graph.setPolyphonic(true);

    std::vector<float> left(block), right(block);
    const brevina::InstrumentEngine::MidiEvent notes[] = { { 0, 3, { 0x90, 40, 110 } }, { 1, 3, { 0x90, 47, 90 } } };
    engine.processBlock(left.data(), right.data(), block, notes, 2);
    for (int i = 0; i < 200; ++i)
        engine.processBlock(left.data(), right.data(), block, nullptr, 0);

    for (auto _ : state)
    {
        engine.processBlock(left.data(), right.data(), block, nullptr, 0);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }

    const double hostFrames = static_cast<double>(state.iterations()) * block;
    state.counters["realtime_factor"] = benchmark::Counter(hostFrames / rate, benchmark::Counter::kIsRate);
    state.counters["ns_per_internal_frame"] = benchmark::Counter(
        hostFrames * graph.dspGlobals.factor * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BrevinaInstrument)->Arg(44100)->Arg(48000)->Unit(benchmark::kMicrosecond);
} // namespace
