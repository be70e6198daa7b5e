/*
 * Times the VCA node with a slowly moving input and gain, for two pairings of curve and clipping
 * type. Both benchmarks share runVCA, which builds the rig, attaches the signals and starts the
 * timing.
 */
#include "modules/output/VCANode.h"

#include "support/ModuleBench.h"

using namespace benchsupport;
using zelk::VCANode;

namespace
{
void runVCA(benchmark::State& state, float curve, zelk::ClippingType clipping)
{
    // The clipping type is a constructor argument, so the maker captures it; the curve is a port
    // value, set on the finished rig.
    ModuleRig rig([clipping](TestGraph& g) { return new VCANode(&g, "vca", 0, clipping); },
                  { VCANode::in0, VCANode::gain, VCANode::curve });
    rig.input(VCANode::in0).setFunction(testsupport::line(Vec4(0.3f, -0.2f, 0.1f, 0.0f), 1e-5f));
    rig.input(VCANode::gain).setFunction(testsupport::line(Vec4(0.0f), 1e-4f));
    rig.set(VCANode::curve, curve);
    timeModule(state, rig);
}

void BM_VCANode_Linear(benchmark::State& state) { runVCA(state, 0.0f, zelk::ClippingType::noClipping); }
void BM_VCANode_FourthPowerClipped(benchmark::State& state) { runVCA(state, 1.0f, zelk::ClippingType::hardClipping); }
BENCHMARK(BM_VCANode_Linear);
BENCHMARK(BM_VCANode_FourthPowerClipped);
} // namespace
