/*
 * Renders the bus compressor with two tones and five parameters wired to its ports, once for each
 * detection type. The type is fixed while the graph is built, so a run never changes it midway.
 * The renderer gets the whole engine and no pointer to the compressor, so nothing singles that
 * node out for timing.
 */
#include "CompressorNode.h"

#include "support/ModuleBench.h"

namespace
{
// The bus compressor on a loud stereo tone; the detection type is the benchmark argument.
void BM_CompressorNode(benchmark::State& state)
{
    const float type = static_cast<float>(state.range(0));
    benchsupport::BenchEngine engine(12, 40, 39, [type](benchsupport::BenchGraph& g) {
        g.addNode("left", new benchsupport::ToneNode(&g, 20, 0.8f), 1);
        g.addNode("right", new benchsupport::ToneNode(&g, 21, 0.6f), 2);
        g.addNode("compressor", new zelk::CompressorNode(&g, 0), 0);
        g.addKParam("thresh", 3, 10, 0.0316f, 1.0f, 0.1f, 0, {});
        g.addKParam("ratio", 4, 11, 0.0f, 1.0f, 0.8f, 0, {});
        g.addKParam("time", 5, 12, 0.0f, 1.0f, 0.3f, 0, {});
        g.addKParam("mix", 6, 13, 0.0f, 1.0f, 0.8f, 0, {});
        // The benchmark argument arrives here as the parameter's value, so it has to stay within
        // the declared 0 to 1.
        g.addKParam("type", 7, 14, 0.0f, 1.0f, type, 2, {});
        g.getPort(zelk::CompressorNode::in0Port).wire(g.getPort(20));
        g.getPort(zelk::CompressorNode::in1Port).wire(g.getPort(21));
        g.getPort(zelk::CompressorNode::threshPort).wire(g.getPort(10));
        g.getPort(zelk::CompressorNode::ratioPort).wire(g.getPort(11));
        g.getPort(zelk::CompressorNode::attackPort).wire(g.getPort(12));
        g.getPort(zelk::CompressorNode::releasePort).wire(g.getPort(13));
        g.getPort(zelk::CompressorNode::typePort).wire(g.getPort(14));
    });
    benchsupport::renderSubBlocks(state, engine);
}
BENCHMARK(BM_CompressorNode)->Arg(0)->Arg(1);
} // namespace
