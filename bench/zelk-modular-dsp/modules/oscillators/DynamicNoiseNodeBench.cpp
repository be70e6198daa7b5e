#include "modules/oscillators/DynamicNoiseNode.h"

#include "support/ModuleBench.h"

namespace
{
using namespace benchsupport;
using zelk::DynamicNoiseNode;

// One noise source at a dark colour; the filter response is the benchmark argument.
void BM_DynamicNoiseNode(benchmark::State& state)
{
    const float filter = static_cast<float>(state.range(0));
    EngineHarness engine({ 8, 32, 31 }, [filter](TestGraph& g) {
        g.addNode("noise", new DynamicNoiseNode(&g, 0), 0);
        feedParam(g, DynamicNoiseNode::tonePort, "tone", 1, 10, 0.0f, 1.0f, 0.4f);
        feedParam(g, DynamicNoiseNode::colorPort, "color", 2, 11, 0.0f, 1.0f, 0.3f);
        feedParam(g, DynamicNoiseNode::filterPort, "filter", 3, 12, 0.0f, 4.0f, filter, 5);
    });
    renderSubBlocks(state, engine);
}
BENCHMARK(BM_DynamicNoiseNode)->Arg(0)->Arg(2);
} // namespace
