#pragma once

// An engine for MIDI tests: a graph whose synth node records the synth messages it gets,
// a few parameters to map controllers to, and a device facade that records the hooks the
// MIDI handler calls.

#include "EngineHost.h"
#include "ProductNames.h"
#include "front/Midi.h"
#include "graph/Param.h"
#include "support/EngineFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport
{
class RecordingDevice : public zelk::SoundDevice
{
public:
    struct Sent
    {
        unsigned long long time = 0;
        std::vector<uint8_t> bytes;
    };

    RecordingDevice()
    {
        // Room up front, so that the hooks do not allocate in allocation-counting tests.
        programs.reserve(64);
        banks.reserve(64);
        settings.reserve(64);
        tempos.reserve(64);
        keys.reserve(256);
        held.reserve(64);
        pluginSent.reserve(64);
    }

    void sendPluginMIDI(unsigned long long time, const unsigned char* bytes, int count) override
    {
        if (recordSent && pluginSent.size() < pluginSent.capacity())
            pluginSent.push_back(Sent { time, std::vector<uint8_t>(bytes, bytes + count) });
        ++pluginCount;
    }
    void sendAudiobusMIDI(unsigned long long, const unsigned char*, int) override { ++audiobusCount; }
    void sendStandaloneMIDI(unsigned long long, const unsigned char*, int) override { ++standaloneCount; }
    void notifyHandleProgramChange(int program) override { programs.push_back(program); }
    void notifyHandleBankChange(int bank) override { banks.push_back(bank); }
    void notifyMIDIInputSettingsChanged(int kind) override { settings.push_back(kind); }
    void notifyTempoChanged(float tempo) override { tempos.push_back(tempo); }
    void displayMidiKeyState(int note, bool on) override
    {
        if (keys.size() < keys.capacity())
            keys.emplace_back(note, on);
    }
    void setMidiKeyHeld(int note, bool) override { held.push_back(note); }

    std::vector<int> programs, banks, settings, held;
    std::vector<float> tempos;
    std::vector<std::pair<int, bool>> keys;
    std::vector<Sent> pluginSent;
    bool recordSent = true; // keeping the bytes allocates
    int pluginCount = 0;
    int audiobusCount = 0;
    int standaloneCount = 0;
};

// A test graph whose hold switch the test sets.
class MidiTestGraph : public TestGraph
{
public:
    using TestGraph::TestGraph;
    bool isSynthHeld() override { return held; }
    bool held = false;
};

// Parameters "a" ... "e" (index 0 ... 4) with range -1 ... 3, and the recording synth node.
class MidiEngine
{
public:
    static constexpr int paramCount = 5;

    explicit MidiEngine(bool start = true)
        : graph(TestGraph::Capacities { 16, 64, 0 }, [this](TestGraph& g) { build(g); })
    {
        front = std::make_unique<zelk::Sugar>(&device, brevina::names::settings, brevina::names::patch, brevina::names::product,
                                              std::array<std::string, 4> {}, &graph);
        graph.dspGlobals.sampleRate = 44100.0f;
        brevina::EngineHost::syncHostFrames(graph.dspGlobals, 128);
        if (start)
            front->start();
        loop = std::make_unique<brevina::EngineHost>(graph);
    }

    // One host block through the block loop, with the caller's timing.
    void renderBlock(int frames, const brevina::EngineHost::BlockTiming& timing = {})
    {
        out.resize(2 * static_cast<size_t>(frames));
        loop->processBlock(out.data(), out.data() + 1, frames, nullptr, 0, timing, 2);
    }

    zelk::Midi& midi() { return *front->midi; }
    zelk::Param* param(const char* name) { return graph.getParam(name); }

    // Delivers what the handler posted and returns it.
    std::vector<zelk::SynthMessage> take()
    {
        graph.checkSynthMessages();
        std::vector<zelk::SynthMessage> out = synth->received;
        synth->received.clear();
        return out;
    }

    void send(uint8_t status, uint8_t data1, uint8_t data2 = 0, uint64_t time = 1000) { midi().midiEvent(time, status, data1, data2); }

    MidiTestGraph graph;
    RecordingDevice device;
    std::unique_ptr<zelk::Sugar> front;
    std::unique_ptr<brevina::EngineHost> loop;
    std::vector<float> out;
    RecordingSynthNode* synth = nullptr;

private:
    void build(TestGraph& g)
    {
        synth = new RecordingSynthNode(&g, 0);
        g.testSynth = g.addNode("synth", synth, 0);
        const char* names[paramCount] = { "a", "b", "c", "d", "e" };
        for (int i = 0; i < paramCount; ++i)
            g.addKParam(names[i], i + 1, 2 + i, -1.0f, 3.0f, 0.0f, 0, {});
    }
};

constexpr int typeOf(zelk::SynthMessageType t)
{
    return static_cast<int>(t);
}
} // namespace testsupport
