/*
 * Times a saturation stage in a rendered graph, fed by a replayed tone with fixed drive, once for
 * each curve.
 */
#include "modules/effects/SaturationNode.h"

#include "support/ModuleBench.h"

namespace
{
using namespace benchsupport;
using zelk::SaturationNode;

// One saturation stage on a tone; the curve is the benchmark argument.
void BM_SaturationNode(benchmark::State& state)
{
    const float curve = static_cast<float>(state.range(0));
    EngineHarness engine({ 8, 32, 31 }, [curve](TestGraph& g) {
        auto* in = new SourceNode(&g, 20);
        in->repeatBlock(tone(0.7f));
        g.addNode("tone", in, 1);
        g.addNode("saturation", new SaturationNode(&g, "saturation", 0, zelk::noClipping), 0);
        g.getPort(SaturationNode::inPort).wire(g.getPort(20));
        // The range 0 to 3 and the count 4 must agree with DenseRange(0, 3) below, which includes
        // both ends and so runs four curves.
        feedParam(g, SaturationNode::typePort, "type", 2, 10, 0.0f, 3.0f, curve, 4);
        feedParam(g, SaturationNode::drivePort, "drive", 3, 11, 0.0f, 1.0f, 0.4f);
    });
    renderSubBlocks(state, engine);
}
BENCHMARK(BM_SaturationNode)->DenseRange(0, 3);
} // namespace
