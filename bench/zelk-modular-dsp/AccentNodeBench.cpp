/*
 * Times the accent node while its one wired input, port 60, flips between 0 and 1 before each
 * call.
 */
#include "AccentNode.h"
#include "ModuleBench.h"

using namespace benchsupport;
using zelk::AccentNode;

namespace
{
// Switching on or off in every block: the node's whole cost.
void BM_AccentNode_SwitchingEveryBlock(benchmark::State& state)
{
    AccentNode* accent = nullptr;
    BenchEngine engine(40, 128, 0, [&](BenchGraph& g) {
        feed(g, 60, 20, 20, Vec4(0.0f));
        accent = new AccentNode(&g, "accent", 60, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
        g.addNode("accent", accent, 0);
    });
    int calls = 0;
    // The source starts at 0 and the first call writes 1, so the very first timed block already
    // switches.
    timeModule(state, engine, accent, [&] { engine.graph.getPort(20).main[0] = Vec4(static_cast<float>(++calls % 2)); });
}
BENCHMARK(BM_AccentNode_SwitchingEveryBlock);
} // namespace
