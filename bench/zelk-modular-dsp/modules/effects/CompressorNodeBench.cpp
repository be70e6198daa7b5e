/*
 * Times a stereo compressor inside a rendered graph, once per detection type. Two replayed tones
 * on ports 20 and 21 are wired to its inputs, and five parameter feeds set the controls.
 */
#include "modules/effects/CompressorNode.h"

#include "support/ModuleBench.h"

namespace
{
using namespace benchsupport;
using zelk::CompressorNode;

// The bus compressor on a loud stereo tone; the detection type is the benchmark argument.
void BM_CompressorNode(benchmark::State& state)
{
    const float type = static_cast<float>(state.range(0));
    EngineHarness engine({ 12, 40, 39 }, [type](TestGraph& g) {
        auto* left = new SourceNode(&g, 20);
        auto* right = new SourceNode(&g, 21);
        // The channels get different levels, 0.8 and 0.6, so the two inputs are not identical.
        left->repeatBlock(tone(0.8f));
        right->repeatBlock(tone(0.6f));
        g.addNode("left", left, 1);
        g.addNode("right", right, 2);
        g.addNode("compressor", new CompressorNode(&g, 0), 0);
        g.getPort(CompressorNode::in0Port).wire(g.getPort(20));
        g.getPort(CompressorNode::in1Port).wire(g.getPort(21));
        feedParam(g, CompressorNode::threshPort, "thresh", 3, 10, 0.0316f, 1.0f, 0.1f);
        feedParam(g, CompressorNode::ratioPort, "ratio", 4, 11, 0.0f, 1.0f, 0.8f);
        feedParam(g, CompressorNode::attackPort, "time", 5, 12, 0.0f, 1.0f, 0.3f);
        feedParam(g, CompressorNode::releasePort, "mix", 6, 13, 0.0f, 1.0f, 0.8f);
        // The final 2 goes with the two values of this switch, 0 and 1, which are also the
        // arguments registered below.
        feedParam(g, CompressorNode::typePort, "type", 7, 14, 0.0f, 1.0f, type, 2);
    });
    renderSubBlocks(state, engine);
}
BENCHMARK(BM_CompressorNode)->Arg(0)->Arg(1);
} // namespace
