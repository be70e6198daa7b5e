#include "modules/modulators/LFOShapeNode.h"

#include "support/ModuleBench.h"

namespace
{
using namespace benchsupport;
using zelk::LFOShapeNode;

// One LFO at a fixed free rate; the shape is the benchmark argument.
void BM_LFOShapeNode(benchmark::State& state)
{
    const float shape = static_cast<float>(state.range(0));
    EngineHarness engine({ 8, 32, 31 }, [shape](TestGraph& g) {
        g.addNode("lfo", new LFOShapeNode(&g, 0, 20, 21, 5), 0);
        feedParam(g, LFOShapeNode::shapePort, "shape", 1, 10, 0.0f, 5.0f, shape, 6);
        feedParam(g, LFOShapeNode::freqPort, "rate", 2, 11, 0.0f, 1.0f, 0.7f);
    });
    renderSubBlocks(state, engine);
}
BENCHMARK(BM_LFOShapeNode)->DenseRange(0, 5);

// The same LFO unheard (nothing reads its output): the phase runs on without a waveform.
void BM_LFOShapeNodeUnheard(benchmark::State& state)
{
    const float shape = static_cast<float>(state.range(0));
    EngineHarness engine({ 8, 32, 31 }, [shape](TestGraph& g) {
        auto* lfo = new LFOShapeNode(&g, 0, 20, 21, 5);
        lfo->skipWhenUnconnected = 1;
        lfo->keepsPhaseUnheard = 1;
        g.addNode("lfo", lfo, 0);
        feedParam(g, LFOShapeNode::shapePort, "shape", 1, 10, 0.0f, 5.0f, shape, 6);
        feedParam(g, LFOShapeNode::freqPort, "rate", 2, 11, 0.0f, 1.0f, 0.7f);
    });
    renderSubBlocks(state, engine);
}
BENCHMARK(BM_LFOShapeNodeUnheard)->DenseRange(0, 5);
} // namespace
