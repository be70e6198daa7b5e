/*
 * Times a VCODualNode in a ModuleRig for saw and square without sync, and saw and triangle with
 * it. runDual lists the ports the rig has to feed, sets each to a constant and passes the rig to
 * timeModule. Since the inputs stay constant, differences between runs come from wave and sync.
 */
#include "modules/oscillators/VCODualNode.h"

#include "support/ModuleBench.h"

using namespace benchsupport;
using zelk::VCODualNode;

namespace
{
void runDual(benchmark::State& state, float wave, bool synced)
{
    ModuleRig rig(
        [](TestGraph& g) {
            return new VCODualNode(&g, "vco", zelk::VCONodeVariation::standard, 0, ModuleRig::firstFreePort,
                                   ModuleRig::firstFreePort + 1, 12);
        },
        { VCODualNode::freq, VCODualNode::range, VCODualNode::range2, VCODualNode::wave, VCODualNode::phase,
          VCODualNode::width, VCODualNode::syncEnabled },
        44100.0f, [](TestGraph& g) { g.phaseTracking = 0; }); // as in the instrument
    // Only the first two lanes get a nonzero frequency value, and they differ from each other.
    rig.set(VCODualNode::freq, Vec4(0.5f, 0.7f, 0.0f, 0.0f));
    rig.set(VCODualNode::range, 3.0f);
    rig.set(VCODualNode::range2, 4.0f);
    rig.set(VCODualNode::wave, wave);
    rig.set(VCODualNode::phase, 0.25f);
    rig.set(VCODualNode::width, 0.3f);
    rig.set(VCODualNode::syncEnabled, synced ? 1.0f : 0.0f);
    timeModule(state, rig);
}

void BM_VCODualNode_Saw(benchmark::State& state) { runDual(state, 4.0f, false); }
void BM_VCODualNode_Square(benchmark::State& state) { runDual(state, 5.0f, false); }
void BM_VCODualNode_SawSynced(benchmark::State& state) { runDual(state, 4.0f, true); }
void BM_VCODualNode_TriangleSynced(benchmark::State& state) { runDual(state, 2.0f, true); }
BENCHMARK(BM_VCODualNode_Saw);
BENCHMARK(BM_VCODualNode_Square);
BENCHMARK(BM_VCODualNode_SawSynced);
BENCHMARK(BM_VCODualNode_TriangleSynced);
} // namespace
