/*
 * Times a DAHDSRNode with constant stage controls and a gate that flips during the run. The rig
 * supplies seven inputs, and the callback given to timeModule writes the gate's port directly.
 */
#include "modules/envelopes/DAHDSRNode.h"

#include "support/ModuleBench.h"

using namespace benchsupport;
using zelk::DAHDSRNode;

namespace
{
void BM_DAHDSRNode_ModulationEnvelope(benchmark::State& state)
{
    ModuleRig rig(
        [](TestGraph& g) {
            return new DAHDSRNode(&g, "modEnv", zelk::ADSRNodeVariation::curveS, 0, ModuleRig::firstFreePort,
                                  ModuleRig::firstFreePort + 1, 12, 2.0f, 2.0f, zelk::ADSRTriggerMode::followSourceLane, false);
        },
        { DAHDSRNode::del, DAHDSRNode::att, DAHDSRNode::hol, DAHDSRNode::dec, DAHDSRNode::rel, DAHDSRNode::sus,
          DAHDSRNode::gate },
        44100.0f, [](TestGraph& g) { g.phaseTracking = 0; }); // as in the instrument
    rig.set(DAHDSRNode::del, 0.3f);
    rig.set(DAHDSRNode::att, 0.1f);
    rig.set(DAHDSRNode::hol, 0.4f);
    rig.set(DAHDSRNode::dec, 0.3f);
    rig.set(DAHDSRNode::rel, 0.3f);
    rig.set(DAHDSRNode::sus, 0.6f);
    rig.set(DAHDSRNode::gate, 1.0f);
    zelk::Port& gate = rig.input(DAHDSRNode::gate).port(0);
    int calls = 0;
    timeModule(state, rig, [&] {
        // One note cycle spans 128 calls. The gate, open from setup, closes at call 64 and reopens
        // at call 128, so delay and hold are passed through again with each new note.
        if (++calls % 64 == 0)
            gate.main[0] = Vec4((calls / 64) % 2 == 0 ? 1.0f : 0.0f);
    });
}
BENCHMARK(BM_DAHDSRNode_ModulationEnvelope);
} // namespace
