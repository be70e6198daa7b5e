/*
 * Times six small utility nodes through one shared helper. Each benchmark gives runUtility the
 * number of inputs to drive and a function that builds the node at port 0. The helper adds one
 * sawtooth per input, wires them up, then adds the node and times it.
 */
#include "AttenuatorNode.h"
#include "CVNode.h"
#include "ChannelerNode.h"
#include "MapperNode.h"
#include "PassthroughNode.h"
#include "RelayNode.h"

#include "support/BlockSourceNode.h"

namespace
{
using namespace benchsupport;

// A node whose inputs (ports 0 .. inputs - 1) each take a sawtooth source.
template <typename Make>
void runUtility(benchmark::State& state, int inputs, Make make)
{
    zelk::Node* node = nullptr;
    BenchEngine engine(16, 32, 0, [&](BenchGraph& g) {
        for (int k = 0; k < inputs; ++k)
        {
            // Each input gets its own frequency so that no two carry the same signal: input 0 gets
            // 50 and, with six inputs, input 5 gets 100. The sources start at port 16, so the
            // inputs driven must stay below that.
            g.addNode(std::string("s").append(std::to_string(k)),
                      new BlockSourceNode(&g, 16 + k, saw(Vec4(50.0f + 10.0f * static_cast<float>(k)), 1.0f)), k);
            g.getPort(k).wire(g.getPort(16 + k));
        }
        node = make(g);
        // The sources hold indices 0 to inputs - 1, so this is the next free one.
        g.addNode("node", node, inputs);
    });
    timeNode(state, engine, node);
}

void BM_AttenuatorNode(benchmark::State& state)
{
    runUtility(state, 6, [](zelk::Graph& g) { return new zelk::AttenuatorNode(&g, "amp", 0, zelk::shapedLevel); });
}
void BM_ChannelerNode(benchmark::State& state)
{
    runUtility(state, 1, [](zelk::Graph& g) {
        return new zelk::ChannelerNode(&g, "channeler", 0, zelk::channelerPackStereo);
    });
}
void BM_CVNode(benchmark::State& state)
{
    runUtility(state, 1, [](zelk::Graph& g) { return new zelk::CVNode(&g, "cv0", 0); });
}
void BM_MapperNode(benchmark::State& state)
{
    runUtility(state, 1, [](zelk::Graph& g) {
        return new zelk::MapperNode(&g, "mapper", 0, { Vec4(1.0f), Vec4(4.0f), Vec4(5.0f) }, zelk::indexMapping);
    });
}
void BM_PassthroughNode(benchmark::State& state)
{
    runUtility(state, 1, [](zelk::Graph& g) { return new zelk::PassthroughNode(&g, "splitter", 0); });
}
void BM_RelayNode(benchmark::State& state)
{
    runUtility(state, 2, [](zelk::Graph& g) { return new zelk::RelayNode(&g, 0); });
}
BENCHMARK(BM_AttenuatorNode);
BENCHMARK(BM_ChannelerNode);
BENCHMARK(BM_CVNode);
BENCHMARK(BM_MapperNode);
BENCHMARK(BM_PassthroughNode);
BENCHMARK(BM_RelayNode);
} // namespace
