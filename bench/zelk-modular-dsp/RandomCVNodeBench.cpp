/*
 * Renders one random source with rate and slew held constant, once for each mode.
 */
#include "RandomCVNode.h"

#include "support/ModuleBench.h"

namespace
{
// One random source with slew on; the mode is the benchmark argument.
void BM_RandomCVNode(benchmark::State& state)
{
    const float mode = static_cast<float>(state.range(0));
    benchsupport::BenchEngine engine(8, 32, 31, [mode](benchsupport::BenchGraph& g) {
        g.addNode("random", new zelk::RandomCVNode(&g, 0), 0);
        g.addKParam("rate", 1, 10, 0.0f, 1.0f, 0.6f, 0, {});
        g.addKParam("slew", 2, 11, 0.0f, 1.0f, 1.0f, 0, {});
        g.addKParam("mode", 3, 12, 0.0f, 2.0f, mode, 3, {});
        g.getPort(zelk::RandomCVNode::freqPort).wire(g.getPort(10));
        g.getPort(zelk::RandomCVNode::slewPort).wire(g.getPort(11));
        g.getPort(zelk::RandomCVNode::typePort).wire(g.getPort(12));
    });
    benchsupport::renderSubBlocks(state, engine);
}
// DenseRange includes both ends, so modes 0, 1 and 2 each get a run, which covers the whole range
// declared for the mode parameter.
BENCHMARK(BM_RandomCVNode)->DenseRange(0, 2);
} // namespace
