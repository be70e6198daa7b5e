// The ladder pair's loop alone on each vector path (0 four lanes, 1 eight): a low-pass into a high-pass over 512-frame
// sub-blocks, on a bass tone at moderate resonance (solves of about one pass) and at full
// cutoff and resonance 0.9 (self-oscillating, about one and a half). Nanoseconds per frame of
// the pair, and feedback passes per solve.

#include "dsp/SharedLaneRandom.h"
#include "dsp/VCF.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using zelk::VCF;

void BM_VCFSeriesPair(benchmark::State& state)
{
    VCF::setVectorPath(static_cast<VCF::VectorPath>(state.range(0)));
    const bool oscillating = state.range(1) != 0;
    zelk::restartSharedGeneratorsForTesting();
    zelk::DspGlobals dsp;
    dsp.sampleRate = 48000.0f;
    dsp.sync();
    auto lowPass = std::make_unique<VCF>(&dsp, 1u);
    auto highPass = std::make_unique<VCF>(&dsp, 2u);
    highPass->highPass = 1;
    constexpr int n = 512;
    std::vector<Vec4> a(n), b(n);
    const Vec4 cutoff(oscillating ? 1.0f : 0.45f), resonance(oscillating ? 0.9f : 0.6f);
    int64_t t = 0;
    uint64_t passesBefore = 0;
    auto subBlock = [&] {
        lowPass->beginBlock();
        highPass->beginBlock();
        lowPass->prepareFrames(n, [&](int f, Vec4& in, Vec4& freq, Vec4& regen, Vec4& control) {
            // A 55 Hz sawtooth at the internal rate, on every lane.
            const float phase = static_cast<float>((t + f) % 3491) / 3491.0f;
            in = Vec4(phase * 2.0f - 1.0f);
            freq = cutoff;
            regen = resonance;
            control = Vec4();
        });
        highPass->prepareControls(n, [&](int, Vec4& freq, Vec4& regen, Vec4& control) {
            freq = Vec4(0.05f);
            regen = Vec4(0.3f);
            control = Vec4();
        });
        VCF::solvePair(*lowPass, *highPass, Vec4(1.0f), a.data(), b.data(), n);
        t += n;
    };
    for (int k = 0; k < 200; ++k) // past the start of the oscillation
        subBlock();
    passesBefore = lowPass->solvePasses + highPass->solvePasses;
    for (auto _ : state)
    {
        subBlock();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
    VCF::setVectorPath(VCF::defaultVectorPath());
    const double frames = static_cast<double>(state.iterations()) * n;
    state.counters["ns_per_frame"] = benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["passes_per_solve"] =
        static_cast<double>(lowPass->solvePasses + highPass->solvePasses - passesBefore) / std::max(2.0 * frames, 1.0);
}
BENCHMARK(BM_VCFSeriesPair)->ArgsProduct({ { 0, 1 }, { 0, 1 } })->ArgNames({ "path", "oscillating" });
} // namespace
