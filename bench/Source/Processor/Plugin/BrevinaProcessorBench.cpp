// The whole instrument through the plug-in processor's processBlock (transport, MIDI copy,
// the parameter state's atomics, the one block loop), with the same patch as the engine
// loop's benchmark: duophonic, both voices sounding, delay, chorus and compressor on.
// Reports the real-time factor at 44.1, 48 and 96 kHz.

#include "BrevinaProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_BrevinaProcessor(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = static_cast<double>(state.range(0));
    constexpr int block = 128;
    brevina::BrevinaProcessor processor;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    auto set = [&processor](const char* id, float plain) {
        auto* p = processor.state().getParameter(id);
        const float v = p->convertTo0to1(plain);
        p->setValue(v);
        p->sendValueChangedMessageToListeners(v);
    };
    set("synth1DelayMix", 0.5f);
    set("synth1DelayFeedback", 0.6f);
    set("synth2ChorusMix", 0.5f);
    set("synth2ChorusDepth", 0.7f);
    set("synth1NoiseLevel", 0.3f);
    set("synth2NoiseLevel", 0.3f);
    set("compThreshold", 0.3f);
    set("compEnabled", 1.0f);
    processor.patch().setPolyphonic(true);

    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 40, static_cast<juce::uint8>(110)), 0);
    midi.addEvent(juce::MidiMessage::noteOn(1, 47, static_cast<juce::uint8>(90)), 1);
    processor.processBlock(buffer, midi);
    midi.clear();
    for (int i = 0; i < 200; ++i)
        processor.processBlock(buffer, midi);

    for (auto _ : state)
    {
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    const double hostFrames = static_cast<double>(state.iterations()) * block;
    state.counters["realtime_factor"] = benchmark::Counter(hostFrames / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BrevinaProcessor)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);
} // namespace
