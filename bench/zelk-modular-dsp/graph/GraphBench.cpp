#include "support/ModuleBench.h"

#include <vector>

namespace
{
// Copies its input to its output with a gain, like the simplest module.
class ChainNode : public zelk::Node
{
public:
    ChainNode(zelk::Graph* g, int base) : zelk::Node(g, base)
    {
        claimPort(0, "in", 1);
        claimPort(1, "out", 2);
    }
    void process() override
    {
        const Vec4* in = port(0).collect();
        Vec4* out = port(1).main;
        for (int f = 0; f < dsp->blockFrames; ++f)
            out[f] = in[f] * 0.999f + Vec4(0.001f);
    }
    int getPortCount() override { return 2; }
};

// 100 nodes wired in a chain, rendered one 512-frame sub-block at a time.
void BM_ChainOf100Nodes(benchmark::State& state)
{
    constexpr int chain = 100;
    benchsupport::EngineHarness engine({ chain + 1, 2 * chain + 2, 2 * chain - 1 }, [](benchsupport::TestGraph& g) {
        for (int i = 0; i < chain; ++i)
        {
            g.addNode(std::string("n").append(std::to_string(i)), new ChainNode(&g, 2 * i), i);
            if (i > 0)
                g.getPort(2 * i).wire(g.getPort(2 * i - 1));
        }
    });
    benchsupport::renderSubBlocks(state, engine);
}
BENCHMARK(BM_ChainOf100Nodes);
} // namespace
