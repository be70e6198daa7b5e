#include "modules/modulators/EnvFollowerNode.h"

#include "support/ModuleBench.h"

namespace
{
using namespace benchsupport;

// One follower whose input buffer holds a tone (as the CV link would leave it); the mode
// is the benchmark argument.
void BM_EnvFollowerNode(benchmark::State& state)
{
    zelk::EnvFollowerNode* follower = nullptr;
    EngineHarness engine({ 8, 32, 31 }, [&follower](TestGraph& g) {
        follower = new zelk::EnvFollowerNode(&g, 0);
        g.addNode("env", follower, 0);
    });
    follower->mode = static_cast<int>(state.range(0));
    Vec4* in = engine.graph.getPort(zelk::EnvFollowerNode::inPort).main;
    for (int f = 0; f < 512; ++f)
        in[f] = Vec4(0.5f * std::sin(0.03f * static_cast<float>(f)));
    renderSubBlocks(state, engine);
}
BENCHMARK(BM_EnvFollowerNode)->Arg(0)->Arg(1);
} // namespace
