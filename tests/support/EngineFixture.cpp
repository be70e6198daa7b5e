/*
 * Builds a graph from a caller's function, puts the device, the Sugar front and the EngineHost
 * loop around it, and renders interleaved stereo through that loop. Two steps added to the loop
 * call the hooks of the current render, and the port captures are built on the second of them.
 * Rendering shares the hook pointers and the running offset, so one harness renders one block at a
 * time.
 */
#include "support/EngineFixture.h"

#include "ProductNames.h"
#include "front/Midi.h"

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
    // The first 4096 messages are stored without reallocating, so recording them adds nothing to
    // an allocation count.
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
    // Set last, once the builder has returned; a graph without a builder becomes ready too.
    ready.exchange(true);
}

EngineHarness::EngineHarness(TestGraph::Capacities capacities, TestGraph::Builder builder, float hostRate, bool startEngine)
    : graph(capacities, std::move(builder))
{
    sugar = std::make_unique<zelk::Sugar>(&device, brevina::names::settings, brevina::names::patch, brevina::names::product,
                                          std::array<std::string, 4> {}, &graph);
    // The rate and host frames are set before the signal path is created below, so nodes made by
    // the builder can read them.
    graph.dspGlobals.sampleRate = hostRate;
    brevina::EngineHost::syncHostFrames(graph.dspGlobals, 512);
    if (startEngine)
        sugar->start();
    else
        graph.createSignalPath();
    loop = std::make_unique<brevina::EngineHost>(graph);
    // Both tests are needed: the pointer is null outside a hooked render, and a defaulted hook is
    // an empty std::function, which throws when called.
    loop->addStep({ "test hook before render", brevina::EngineHost::Stage::modulation, [this](int) {
                       if (before != nullptr && *before)
                           (*before)(hookOffset);
                   } });
    loop->addStep({ "test hook after render", brevina::EngineHost::Stage::cvOut, [this](int) {
                       if (after != nullptr && *after)
                           (*after)(hookOffset);
                       // Advances only after the second hook, so both hooks of a sub-block get the
                       // same offset: sub-blocks of 64 host frames give 0, 64, 128.
                       hookOffset += graph.dspGlobals.hostBlockFrames;
                   } });
}

void EngineHarness::prepare(float hostRate, int maxBlockFrames)
{
    loop->prepare(hostRate, maxBlockFrames);
}

void EngineHarness::renderHostBlock(float* interleaved, int frames, const SubBlockHook& beforeHook, const SubBlockHook& afterHook,
                                    const brevina::EngineHost::BlockTiming& timing)
{
    before = &beforeHook;
    after = &afterHook;
    hookOffset = 0;
    loop->processBlock(interleaved, interleaved + 1, frames, nullptr, 0, timing, 2);
    // The hooks belong to the caller and may be temporaries. Clearing the pointers keeps the MIDI
    // overload, which sets none, from calling hooks that are gone.
    before = after = nullptr;
}

void EngineHarness::renderHostBlock(float* interleaved, int frames, const brevina::EngineHost::MidiEvent* events, int eventCount)
{
    hookOffset = 0;
    loop->processBlock(interleaved, interleaved + 1, frames, events, eventCount, {}, 2);
}

std::vector<float> EngineHarness::render(int totalFrames, int blockSize)
{
    std::vector<float> out(2 * static_cast<size_t>(totalFrames));
    for (int done = 0; done < totalFrames; done += blockSize)
    {
        // The last block takes what is left: 1000 frames in blocks of 512 render as 512 and 488.
        // blockSize must be positive or the loop never advances.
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
            // Copied after each sub-block, because the next one writes the port's buffer again
            // from frame 0.
            const zelk::Port& p = graph.getPort(portIndex);
            for (int f = 0; f < graph.dspGlobals.blockFrames; ++f)
                captured.push_back(p.main[f]);
        });
    // Whole host blocks are rendered, so the capture can overshoot; the surplus frames at the end
    // are dropped.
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
