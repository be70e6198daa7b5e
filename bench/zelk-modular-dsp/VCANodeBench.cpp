/*
 * Times the amplifier alone with a gain that moves in each frame, once linear without clipping and
 * once on the curved setting with hard clipping.
 */
#include "ModuleBench.h"
#include "VCANode.h"

using namespace benchsupport;
using zelk::VCANode;

namespace
{
void runVCA(benchmark::State& state, float curve, zelk::ClippingType clipping)
{
    VCANode* vca = nullptr;
    BenchEngine engine(40, 128, 6, [&](BenchGraph& g) {
        feed(g, VCANode::in0, 20, 20, Vec4(0.3f, -0.2f, 0.1f, 0.0f), 1e-5f);
        // Over 512 frames the gain climbs by 511 x 1e-4 = 0.0511.
        feed(g, VCANode::gain, 21, 21, Vec4(0.0f), 1e-4f);
        feed(g, VCANode::curve, 22, 22, Vec4(curve));
        vca = new VCANode(&g, "vca", 0, clipping);
        g.addNode("vca", vca, 0);
    });
    timeModule(state, engine, vca);
}

void BM_VCANode_Linear(benchmark::State& state) { runVCA(state, 0.0f, zelk::ClippingType::noClipping); }
// Curve and clipping both change from the linear case, so the gap between the two figures is their
// joint cost.
void BM_VCANode_FourthPowerClipped(benchmark::State& state) { runVCA(state, 1.0f, zelk::ClippingType::hardClipping); }
BENCHMARK(BM_VCANode_Linear);
BENCHMARK(BM_VCANode_FourthPowerClipped);
} // namespace
