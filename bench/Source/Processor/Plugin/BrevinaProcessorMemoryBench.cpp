// The memory one instance holds without its editor: resident set and heap in use grown by
// making the plug-in processor, preparing it at 48 kHz, block 256, and playing a second of
// notes through processBlock. Figures of the first instance in a fresh process; run alone:
//   ./build/bench/instrument_bench --benchmark_filter=Resident

#include "BrevinaProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace
{
double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double heapMegabytes()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1e6;
}

void BM_BrevinaProcessorResident(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    for (auto _ : state)
    {
        const double resident = residentMegabytes();
        const double heap = heapMegabytes();
        auto processor = std::make_unique<brevina::BrevinaProcessor>();
        processor->setRateAndBufferSizeDetails(rate, block);
        processor->prepareToPlay(rate, block);
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b * block < static_cast<int>(rate); ++b)
        {
            midi.clear();
            if (b % 24 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36 + (b / 24) % 12, static_cast<juce::uint8>(100)), 0);
            if (b % 24 == 12)
                midi.addEvent(juce::MidiMessage::noteOff(1, 36 + (b / 24) % 12), 0);
            processor->processBlock(buffer, midi);
        }
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        state.counters["resident_MB"] = residentMegabytes() - resident;
        state.counters["heap_MB"] = heapMegabytes() - heap;
        processor->releaseResources();
        processor.reset();
    }
}
BENCHMARK(BM_BrevinaProcessorResident)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
