/*
 * Times five output stage nodes through one shared helper. Each benchmark passes a list of signals
 * and a function that builds its node; runStage turns the list into sources, wires them to the
 * node's ports in list order, and times the finished node. A signal's place in the list is
 * therefore the number of the port it drives.
 */
#include "DownSampleNode.h"
#include "KSystemNode.h"
#include "PanSpreadNode.h"
#include "StereoDownMixerNode.h"
#include "TrunkNode.h"

#include "support/BlockSourceNode.h"

namespace
{
using namespace benchsupport;

// A node whose first `inputs` ports take a sawtooth or the given constants.
template <typename Make>
void runStage(benchmark::State& state, std::vector<std::function<Vec4(int)>> signals, Make make)
{
    zelk::Node* node = nullptr;
    BenchEngine engine(24, 48, 0, [&](BenchGraph& g) {
        for (size_t k = 0; k < signals.size(); ++k)
        {
            // Sources start at port 24 to stay clear of the node, which is built at port 0. With
            // three signals, ports 24, 25 and 26 feed inputs 0, 1 and 2, and the node takes index
            // 3.
            const int port = 24 + static_cast<int>(k);
            g.addNode(std::string("s").append(std::to_string(k)), new BlockSourceNode(&g, port, signals[k]),
                      static_cast<int>(k));
            g.getPort(static_cast<int>(k)).wire(g.getPort(port));
        }
        node = make(g);
        g.addNode("node", node, static_cast<int>(signals.size()));
    });
    timeNode(state, engine, node);
}

void BM_PanSpreadNode(benchmark::State& state)
{
    runStage(state, { saw(Vec4(55.0f), 0.5f), saw(Vec4(55.3f), 0.5f), constant(Vec4(0.7f)) },
             [](zelk::Graph& g) { return new zelk::PanSpreadNode(&g, "spread", 0); });
}
void BM_StereoDownMixerNode(benchmark::State& state)
{
    // Eight signals fill inputs 0 to 7, so the node itself is added at index 8.
    runStage(state,
             { saw(Vec4(55.0f), 0.5f), saw(Vec4(82.4f), 0.5f), constant(Vec4(0.8f)), constant(Vec4(0.6f)),
               constant(Vec4(0.3f)), constant(Vec4(0.6f)), constant(Vec4()), constant(Vec4()) },
             [](zelk::Graph& g) { return new zelk::StereoDownMixerNode(&g, 0, 0); });
}
void BM_TrunkNode(benchmark::State& state)
{
    // The signals match those of the pan spread benchmark, so the two nodes are timed on the same
    // input.
    runStage(state, { saw(Vec4(55.0f), 0.5f), saw(Vec4(55.3f), 0.5f), constant(Vec4(0.7f)) },
             [](zelk::Graph& g) { return new zelk::TrunkNode(&g, 0, 40); });
}
void BM_KSystemNode(benchmark::State& state)
{
    runStage(state, { saw(Vec4(55.0f), 0.5f) }, [](zelk::Graph& g) { return new zelk::KSystemNode(&g, 0); });
}
void BM_DownSampleNode(benchmark::State& state)
{
    runStage(state, { saw(Vec4(55.0f), 0.5f) }, [](zelk::Graph& g) { return new zelk::DownSampleNode(&g, 0, 4); });
}
BENCHMARK(BM_PanSpreadNode);
BENCHMARK(BM_StereoDownMixerNode);
BENCHMARK(BM_TrunkNode);
BENCHMARK(BM_KSystemNode);
BENCHMARK(BM_DownSampleNode);
} // namespace
