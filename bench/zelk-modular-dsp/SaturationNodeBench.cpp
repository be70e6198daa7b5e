/*
 * Renders a tone through one saturation node at a fixed drive, once for each curve, so the runs
 * differ only in the curve.
 */
#include "SaturationNode.h"

#include "support/ModuleBench.h"

namespace
{
// One saturation stage on a tone; the curve is the benchmark argument.
void BM_SaturationNode(benchmark::State& state)
{
    const float curve = static_cast<float>(state.range(0));
    benchsupport::BenchEngine engine(8, 32, 31, [curve](benchsupport::BenchGraph& g) {
        g.addNode("tone", new benchsupport::ToneNode(&g, 20, 0.7f), 1);
        g.addNode("saturation", new zelk::SaturationNode(&g, "saturation", 0, zelk::noClipping), 0);
        g.addKParam("type", 2, 10, 0.0f, 3.0f, curve, 4, {});
        g.addKParam("drive", 3, 11, 0.0f, 1.0f, 0.4f, 0, {});
        g.getPort(zelk::SaturationNode::inPort).wire(g.getPort(20));
        g.getPort(zelk::SaturationNode::typePort).wire(g.getPort(10));
        g.getPort(zelk::SaturationNode::drivePort).wire(g.getPort(11));
    });
    benchsupport::renderSubBlocks(state, engine);
}
// Both ends are included, giving four runs for curves 0 to 3; the upper end must not pass the
// maximum declared for the type parameter.
BENCHMARK(BM_SaturationNode)->DenseRange(0, 3);
} // namespace
