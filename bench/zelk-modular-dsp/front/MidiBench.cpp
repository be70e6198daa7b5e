/*
 * Times a fixed batch of MIDI messages together with the sub-block render that follows it. Setup
 * adds a sink node as the synth and four parameters, then gives the parser a mapping that refers
 * to those parameters by name. Each iteration feeds raw status and data bytes to midiEvent and
 * renders once, so the reported times include both parsing and rendering.
 */
#include "support/ModuleBench.h"

#include "front/Midi.h"

#include <vector>

namespace
{
// Takes the synth messages and does nothing with them.
class SinkNode : public zelk::Node
{
public:
    SinkNode(zelk::Graph* g, int base) : zelk::Node(g, base) {}
    using zelk::Node::onMessage;
    void onMessage(unsigned long long, int, int, float, float) override { ++received; }
    void process() override {}
    int getPortCount() override { return 0; }
    long received = 0;
};

// Per 512-frame sub-block: 16 notes on and off, 16 controller moves of which 8 drive mapped
// parameters, and a pitch bend, parsed and delivered with the render.
void BM_MidiEventsPerSubBlock(benchmark::State& state)
{
    benchsupport::EngineHarness engine({ 16, 16, 0 }, [](benchsupport::TestGraph& g) {
        g.testSynth = g.addNode("synth", new SinkNode(&g, 0), 0);
        for (int i = 0; i < 4; ++i)
            g.addKParam(std::string("p").append(std::to_string(i)), i + 1, i + 1, 0.0f, 1.0f, 0.0f, 0, {});
    });
    zelk::Midi& midi = *engine.sugar->midi;
    // The names have to match the parameters p0 to p3 that the setup registers, so the mapping
    // comes after the graph is built.
    midi.setMappingSnippet("\t\t\"p0\": [20, 0],\n\t\t\"p1\": [21, 1],\n\t\t\"p2\": [22, 0],\n\t\t\"p3\": [23, 0],\n");
    std::vector<float> out(2 * 128);
    platform::ScopedNoDenormals noDenormals;
    engine.graph.markAudioThread();
    uint8_t v = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < 16; ++n)
            midi.midiEvent(1, 0x90, static_cast<uint8_t>(40 + n), 100);
        for (int c = 0; c < 16; ++c)
            midi.midiEvent(1, 0xB0, static_cast<uint8_t>(16 + c), v);
        midi.midiEvent(1, 0xE0, v, 64);
        for (int n = 0; n < 16; ++n)
            midi.midiEvent(1, 0x80, static_cast<uint8_t>(40 + n), 0);
        // The mask keeps v a valid 7-bit data byte: 127 + 1 = 128 wraps to 0. Controllers and bend
        // thus carry a new value in each iteration.
        v = static_cast<uint8_t>((v + 1) & 0x7F);
        engine.graph.renderSubBlock(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    benchsupport::reportNsPerInternalFrame(state, engine.graph.dspGlobals.blockFrames);
    // 49 is the batch size: 16 note-ons, 16 controller moves, 1 bend and 16 note-offs. Change it
    // along with the loops above. Inverting the rate gives nanoseconds: 1000 iterations in 4.9 ms
    // are 49000 messages, hence 100 ns each.
    state.counters["ns_per_message"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 49 * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MidiEventsPerSubBlock);
} // namespace
