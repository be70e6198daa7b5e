/*
 * Renders a single noise node with fixed tone and colour, once for each chosen filter response.
 */
#include "DynamicNoiseNode.h"

#include "support/ModuleBench.h"

namespace
{
// One noise source at a dark colour; the filter response is the benchmark argument.
void BM_DynamicNoiseNode(benchmark::State& state)
{
    const float filter = static_cast<float>(state.range(0));
    benchsupport::BenchEngine engine(8, 32, 31, [filter](benchsupport::BenchGraph& g) {
        g.addNode("noise", new zelk::DynamicNoiseNode(&g, 0), 0);
        g.addKParam("tone", 1, 10, 0.0f, 1.0f, 0.4f, 0, {});
        g.addKParam("color", 2, 11, 0.0f, 1.0f, 0.3f, 0, {});
        g.addKParam("filter", 3, 12, 0.0f, 4.0f, filter, 5, {});
        g.getPort(zelk::DynamicNoiseNode::tonePort).wire(g.getPort(10));
        g.getPort(zelk::DynamicNoiseNode::colorPort).wire(g.getPort(11));
        g.getPort(zelk::DynamicNoiseNode::filterPort).wire(g.getPort(12));
    });
    benchsupport::renderSubBlocks(state, engine);
}
// Just responses 0 and 2 are run, though the parameter accepts values up to 4; a further response
// needs its own Arg to be measured.
BENCHMARK(BM_DynamicNoiseNode)->Arg(0)->Arg(2);
} // namespace
