/*
 * Times a random control source in a rendered graph. One benchmark goes through the three modes
 * with slew at 1; the other fixes mode 0 with slew at 0 and leaves the output unconnected.
 */
#include "modules/modulators/RandomCVNode.h"

#include "support/ModuleBench.h"

namespace
{
using namespace benchsupport;
using zelk::RandomCVNode;

// One random source with slew on; the mode is the benchmark argument.
void BM_RandomCVNode(benchmark::State& state)
{
    const float mode = static_cast<float>(state.range(0));
    EngineHarness engine({ 8, 32, 31 }, [mode](TestGraph& g) {
        g.addNode("random", new RandomCVNode(&g, 0), 0);
        feedParam(g, RandomCVNode::freqPort, "rate", 1, 10, 0.0f, 1.0f, 0.6f);
        feedParam(g, RandomCVNode::slewPort, "slew", 2, 11, 0.0f, 1.0f, 1.0f);
        feedParam(g, RandomCVNode::typePort, "mode", 3, 12, 0.0f, 2.0f, mode, 3);
    });
    renderSubBlocks(state, engine);
}
BENCHMARK(BM_RandomCVNode)->DenseRange(0, 2);

// A stepped source without slew, unheard (nothing reads its output): it keeps drawing.
void BM_RandomCVNodeUnheardStepped(benchmark::State& state)
{
    EngineHarness engine({ 8, 32, 31 }, [](TestGraph& g) {
        auto* random = new RandomCVNode(&g, 0);
        // The two flags work as a pair here: the first lets an unconnected node skip work, the
        // second has it keep its state going meanwhile. Both are set before the node joins the
        // graph.
        random->skipWhenUnconnected = 1;
        random->keepsStateUnheard = 1;
        g.addNode("random", random, 0);
        feedParam(g, RandomCVNode::freqPort, "rate", 1, 10, 0.0f, 1.0f, 0.6f);
        feedParam(g, RandomCVNode::slewPort, "slew", 2, 11, 0.0f, 1.0f, 0.0f);
        feedParam(g, RandomCVNode::typePort, "mode", 3, 12, 0.0f, 2.0f, 0.0f, 3);
    });
    renderSubBlocks(state, engine);
}
BENCHMARK(BM_RandomCVNodeUnheardStepped);
} // namespace
