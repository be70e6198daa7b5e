/*
 * Times an ADSRNode while its gate keeps opening and closing, for two curve variations. runADSR
 * builds the rig, sets constant stage controls and opens the gate, then gives timeModule a
 * callback that flips the gate during the run.
 */
#include "modules/envelopes/ADSRNode.h"

#include "support/ModuleBench.h"

using namespace benchsupport;
using zelk::ADSRNode;

namespace
{
void runADSR(benchmark::State& state, zelk::ADSRNodeVariation variation)
{
    ModuleRig rig(
        [variation](TestGraph& g) {
            return new ADSRNode(&g, "env", variation, 0, ModuleRig::firstFreePort, ModuleRig::firstFreePort + 1, 12,
                                zelk::ADSRTriggerMode::followSourceLane, false);
        },
        { ADSRNode::att, ADSRNode::dec, ADSRNode::rel, ADSRNode::sus, ADSRNode::gate }, 44100.0f,
        [](TestGraph& g) { g.phaseTracking = 0; }); // as in the instrument
    rig.set(ADSRNode::att, 0.1f);
    rig.set(ADSRNode::dec, 0.3f);
    rig.set(ADSRNode::rel, 0.3f);
    rig.set(ADSRNode::sus, 0.6f);
    rig.set(ADSRNode::gate, 1.0f);
    // A reference to the port feeding the gate, so that the callback can change the input
    // directly.
    zelk::Port& gate = rig.input(ADSRNode::gate).port(0);
    int calls = 0;
    // Note on and off every 64 blocks: attack, decay, sustain and release all take part.
    timeModule(state, rig, [&] {
        // The gate starts at 1. Call 64 gives 64 / 64 = 1, odd, and closes it; call 128 gives 2,
        // even, and opens it again. A full cycle thus takes 128 calls.
        if (++calls % 64 == 0)
            gate.main[0] = Vec4((calls / 64) % 2 == 0 ? 1.0f : 0.0f);
    });
}

void BM_ADSRNode_VoiceCurves(benchmark::State& state) { runADSR(state, zelk::ADSRNodeVariation::curveT); }
void BM_ADSRNode_LinearAttack(benchmark::State& state) { runADSR(state, zelk::ADSRNodeVariation::linearAttack); }
BENCHMARK(BM_ADSRNode_VoiceCurves);
BENCHMARK(BM_ADSRNode_LinearAttack);
} // namespace
