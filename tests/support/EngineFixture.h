#pragma once

// A small engine to test against: a graph with chosen capacities, simple nodes to wire
// into it (besides SourceNode), and a harness that owns the graph with its device facade
// and engine front and renders host blocks through the product's one block loop
// (brevina::EngineHost). Benchmarks use the graph and the harness as well.

#include "EngineHost.h"
#include "front/SoundDevice.h"
#include "front/Sugar.h"
#include "graph/Graph.h"
#include "instrument/InstrumentGraph.h"
#include "support/SourceNode.h"

#include <functional>
#include <memory>
#include <vector>

namespace testsupport
{
// Copies its collected input ("in", port 0) to its output ("out", port 1), times `gain`.
class GainNode : public zelk::Node
{
public:
    GainNode(zelk::Graph* graph, int basePort, float gain = 1.0f);
    void process() override;
    int getPortCount() override { return 2; }

    float gain;
};

// Records the synth messages delivered to it and the order in which nodes ran.
class RecordingSynthNode : public zelk::Node
{
public:
    RecordingSynthNode(zelk::Graph* graph, int basePort);
    using zelk::Node::onMessage;
    void onMessage(unsigned long long time, int type, int data, float a, float b) override;
    void process() override {}
    int getPortCount() override { return 2; }

    std::vector<zelk::SynthMessage> received;
};

// The graph of the tests and the benchmarks: chosen capacities, a builder run as the signal
// path, and the instrument's switches and modulation tables as plain fields.
class TestGraph : public zelk::InstrumentGraph
{
public:
    struct Capacities
    {
        int nodes = 16;
        int ports = 64;
        int mainOutput = 0;
    };
    using Builder = std::function<void(TestGraph&)>;

    TestGraph(Capacities capacities, Builder builder, int voices = 2);

    void createSignalPath() override;
    int getNodeIndexMax() override { return capacities.nodes; }
    int getPortIndexMax() override { return capacities.ports; }
    int getMainOutputPortIndex() override { return capacities.mainOutput; }
    // A stand-in synth node (for example a RecordingSynthNode) takes precedence over `synth`.
    zelk::Node* synthNode() override { return testSynth != nullptr ? testSynth : zelk::InstrumentGraph::synthNode(); }

    int getVoiceAllocationMode() override { return voiceAllocationMode; }
    bool isSynthHeld() override { return synthHeld; }
    bool isArpOn() override { return arpOn; }

    // Modulation tables a test chooses (none by default).
    const zelk::ModEndpoint* getModSources() override { return modSources; }
    int getModSourcesCount() override { return modSourcesCount; }
    const zelk::ModEndpoint* getModDestinations() override { return modDestinations; }
    int getModDestinationsCount() override { return modDestinationsCount; }

    const zelk::ModEndpoint* modSources = nullptr;
    int modSourcesCount = 0;
    const zelk::ModEndpoint* modDestinations = nullptr;
    int modDestinationsCount = 0;

    zelk::Node* testSynth = nullptr;
    int voiceAllocationMode = 1;
    bool synthHeld = false;
    bool arpOn = false;

    Capacities capacities;
    Builder builder;
};

class EngineHarness
{
public:
    EngineHarness(TestGraph::Capacities capacities, TestGraph::Builder builder, float hostRate = 44100.0f,
                  bool startEngine = true);

    // As the processor's prepareToPlay.
    void prepare(float hostRate, int maxBlockFrames);

    // Renders one host block of `frames` stereo frames into `interleaved` (2 * frames floats)
    // through the block loop; the hooks run right before each sub-block's render and after
    // its copy-out, with the sub-block's offset in host frames. The timing is the caller's,
    // or the loop's own sample count.
    using SubBlockHook = std::function<void(int offset)>;
    void renderHostBlock(float* interleaved, int frames, const SubBlockHook& before = {}, const SubBlockHook& after = {},
                         const brevina::EngineHost::BlockTiming& timing = {});
    // The same with MIDI events at host frames of the block.
    void renderHostBlock(float* interleaved, int frames, const brevina::EngineHost::MidiEvent* events, int eventCount);

    // Renders `totalFrames` frames in host blocks of `blockSize`; returns interleaved stereo.
    std::vector<float> render(int totalFrames, int blockSize);

    // Renders host blocks of `hostBlock` frames until `internalFrames` internal frames have
    // passed and returns what the port's main buffer held in each of them, one lane.
    std::vector<float> capturePort(int portIndex, int internalFrames, int lane = 0, int hostBlock = 128);
    // The same for all four lanes.
    std::vector<Vec4> capturePortLanes(int portIndex, int internalFrames, int hostBlock = 128);

    TestGraph graph;
    zelk::SoundDevice device;
    std::unique_ptr<zelk::Sugar> sugar;
    std::unique_ptr<brevina::EngineHost> loop;

private:
    const SubBlockHook* before = nullptr;
    const SubBlockHook* after = nullptr;
    int hookOffset = 0;
};
} // namespace testsupport
