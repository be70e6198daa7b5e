#pragma once

// A minimal graph for benchmarks: chosen capacities and a builder run as the signal path.

#include "InstrumentGraph.h"
#include "Platform/Denormals.h"
#include "SoundDevice.h"
#include "Sugar.h"

#include <functional>
#include <memory>

namespace benchsupport
{
class BenchGraph : public zelk::InstrumentGraph
{
public:
    using Builder = std::function<void(BenchGraph&)>;
    BenchGraph(int nodes, int ports, int mainOutput, Builder b)
        : zelk::InstrumentGraph(4, 2), nodeMax(nodes), portMax(ports), mainOut(mainOutput), builder(std::move(b))
    {
    }
    void createSignalPath() override
    {
        builder(*this);
        ready.exchange(true);
    }
    int getNodeIndexMax() override { return nodeMax; }
    int getPortIndexMax() override { return portMax; }
    int getMainOutputPortIndex() override { return mainOut; }
    // A stand-in synth node takes precedence over `synth`.
    zelk::Node* synthNode() override { return benchSynth != nullptr ? benchSynth : zelk::InstrumentGraph::synthNode(); }

    zelk::Node* benchSynth = nullptr;

    // Modulation tables a benchmark chooses (none by default).
    const zelk::ModEndpoint* getModSources() override { return modSources; }
    int getModSourcesCount() override { return modSourcesCount; }
    const zelk::ModEndpoint* getModDestinations() override { return modDestinations; }
    int getModDestinationsCount() override { return modDestinationsCount; }

    const zelk::ModEndpoint* modSources = nullptr;
    int modSourcesCount = 0;
    const zelk::ModEndpoint* modDestinations = nullptr;
    int modDestinationsCount = 0;

private:
    int nodeMax, portMax, mainOut;
    Builder builder;
};

// Owns the graph with its facade and front, started and prepared for a host rate.
struct BenchEngine
{
    BenchEngine(int nodes, int ports, int mainOutput, BenchGraph::Builder builder, float hostRate = 44100.0f)
        : graph(nodes, ports, mainOutput, std::move(builder))
    {
        front = std::make_unique<zelk::Sugar>(&device, "brevinaSettings", "brevinaPatch", "Brevina",
                                              std::array<std::string, 4> {}, &graph);
        graph.dspGlobals.sampleRate = hostRate;
        graph.dspGlobals.hostFrames = 128;
        graph.dspGlobals.dirty = 1;
        graph.dspGlobals.sync();
        front->start();
    }

    BenchGraph graph;
    zelk::SoundDevice device;
    std::unique_ptr<zelk::Sugar> front;
};
} // namespace benchsupport
