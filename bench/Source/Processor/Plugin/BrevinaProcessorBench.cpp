// The whole instrument through the plug-in processor's processBlock (transport, MIDI copy,
// the parameter state's atomics, the one block loop), with the same patch as the engine
// loop's benchmark: duophonic, both voices sounding, delay, chorus and compressor on.
// Reports the real-time factor at 44.1, 48 and 96 kHz.

#include "BrevinaProcessor.h"
#include "support/InstrumentScenes.h"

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

// Scene A through processBlock: the processor's first sound with synth 2 muted, playing the
// scene's bass line, block 256; levers 0 renders without the skips that keep the sound.
void BM_A_ProcessorBassLine(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = static_cast<double>(state.range(0));
    constexpr int block = 256;
    brevina::BrevinaProcessor processor;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    auto* mute = processor.state().getParameter("synth2MixerMute");
    mute->setValue(1.0f);
    mute->sendValueChangedMessageToListeners(1.0f);
    processor.patch().leaveOutMutedLayer = state.range(1) != 0 ? 1 : 0;

    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    benchsupport::LineState line;
    std::vector<brevina::InstrumentEngine::MidiEvent> events;
    events.reserve(16);
    int64_t frame = 0;
    auto next = [&] {
        benchsupport::lineEvents(benchsupport::Scene::firstSoundBassLine, static_cast<float>(rate), block, frame, line, events);
        midi.clear();
        for (const auto& e : events)
            midi.addEvent(e.bytes, e.size, e.position);
        processor.processBlock(buffer, midi);
        frame += block;
    };
    while (frame < static_cast<int64_t>(rate / 2))
        next();
    for (auto _ : state)
    {
        next();
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    const double hostFrames = static_cast<double>(state.iterations()) * block;
    state.counters["realtime_factor"] = benchmark::Counter(hostFrames / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_A_ProcessorBassLine)
    ->Args({ 48000, 0 })
    ->Args({ 48000, 1 })
    ->Args({ 96000, 0 })
    ->Args({ 96000, 1 })
    ->ArgNames({ "rate", "levers" })
    ->Unit(benchmark::kMicrosecond);
} // namespace
