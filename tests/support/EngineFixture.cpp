#include "support/EngineFixture.h"

#include "front/Midi.h"
#include "Platform/Denormals.h"

namespace testsupport
{
GainNode::GainNode(zelk::Graph* g, int base, float k) : zelk::Node(g, base), gain(k)
{
    claimPort(0, "in", 1);
    claimPort(1, "out", 2);
}

void GainNode::process()
{
    const Vec4* in = port(0).collect();
    Vec4* out = port(1).main;
    for (int f = 0; f < dsp->blockFrames; ++f)
        out[f] = in[f] * gain;
}

RecordingSynthNode::RecordingSynthNode(zelk::Graph* g, int base) : zelk::Node(g, base)
{
    claimPort(0, "in", 1);
    claimPort(1, "gate", 2);
    received.reserve(4096);
}

void RecordingSynthNode::onMessage(unsigned long long time, int type, int data, float a, float b)
{
    received.push_back(zelk::SynthMessage { time, type, data, a, b });
}

TestGraph::TestGraph(Capacities c, Builder b, int voices) : zelk::InstrumentGraph(4, voices), capacities(c), builder(std::move(b)) {}

void TestGraph::createSignalPath()
{
    if (builder)
        builder(*this);
    ready.exchange(true);
}

EngineHarness::EngineHarness(TestGraph::Capacities capacities, TestGraph::Builder builder, float hostRate, bool startEngine)
    : graph(capacities, std::move(builder))
{
    sugar = std::make_unique<zelk::Sugar>(&device, "brevinaSettings", "brevinaPatch", "Brevina",
                                          std::array<std::string, 4> {}, &graph);
    prepare(hostRate, 512);
    if (startEngine)
        sugar->start();
    else
        graph.createSignalPath();
}

void EngineHarness::prepare(float hostRate, int maxBlockFrames)
{
    graph.dspGlobals.sampleRate = hostRate;
    graph.dspGlobals.hostFrames = maxBlockFrames;
    graph.dspGlobals.dirty = 1;
    graph.dspGlobals.sync();
}

void EngineHarness::renderHostBlock(float* interleaved, int frames, const SubBlockHook& before, const SubBlockHook& after)
{
    platform::ScopedNoDenormals noDenormals;
    graph.markAudioThread();
    int done = 0;
    bool first = true;
    while (done < frames)
    {
        auto& g = graph.dspGlobals;
        g.hostFrames = frames - done;
        g.dirty = 1;
        g.sync();
        graph.firstSubBlock = first ? 1 : 0;
        first = false;
        // MIDI from the input thread comes before the sub-block's host events.
        if (sugar != nullptr && sugar->midi != nullptr)
            sugar->midi->processQueuedInput();
        if (before)
            before(done);
        graph.renderSubBlock(interleaved + 2 * done);
        if (after)
            after(done);
        done += g.hostBlockFrames;
    }
}

std::vector<float> EngineHarness::render(int totalFrames, int blockSize)
{
    std::vector<float> out(2 * static_cast<size_t>(totalFrames));
    for (int done = 0; done < totalFrames; done += blockSize)
    {
        const int n = std::min(blockSize, totalFrames - done);
        renderHostBlock(out.data() + 2 * done, n);
    }
    return out;
}
std::vector<Vec4> EngineHarness::capturePortLanes(int portIndex, int internalFrames, int hostBlock)
{
    std::vector<Vec4> captured;
    captured.reserve(static_cast<size_t>(internalFrames) + 512);
    std::vector<float> out(2 * static_cast<size_t>(hostBlock));
    while (static_cast<int>(captured.size()) < internalFrames)
        renderHostBlock(out.data(), hostBlock, {}, [&](int) {
            const zelk::Port& p = graph.getPort(portIndex);
            for (int f = 0; f < graph.dspGlobals.blockFrames; ++f)
                captured.push_back(p.main[f]);
        });
    captured.resize(static_cast<size_t>(internalFrames));
    return captured;
}

std::vector<float> EngineHarness::capturePort(int portIndex, int internalFrames, int lane, int hostBlock)
{
    const auto lanes = capturePortLanes(portIndex, internalFrames, hostBlock);
    std::vector<float> one(lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i)
        one[i] = lanes[i][lane];
    return one;
}
} // namespace testsupport
