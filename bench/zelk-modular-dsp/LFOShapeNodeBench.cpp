#include "LFOShapeNode.h"

#include "support/ModuleBench.h"

namespace
{
// One LFO at a fixed free rate; the shape is the benchmark argument.
void BM_LFOShapeNode(benchmark::State& state)
{
    const float shape = static_cast<float>(state.range(0));
    benchsupport::BenchEngine engine(8, 32, 31, [shape](benchsupport::BenchGraph& g) {
        g.addNode("lfo", new zelk::LFOShapeNode(&g, 0, 20, 21, 5), 0);
        g.addKParam("shape", 1, 10, 0.0f, 5.0f, shape, 6, {});
        g.addKParam("rate", 2, 11, 0.0f, 1.0f, 0.7f, 0, {});
        g.getPort(zelk::LFOShapeNode::shapePort).wire(g.getPort(10));
        g.getPort(zelk::LFOShapeNode::freqPort).wire(g.getPort(11));
    });
    benchsupport::renderSubBlocks(state, engine);
}
BENCHMARK(BM_LFOShapeNode)->DenseRange(0, 5);
} // namespace
