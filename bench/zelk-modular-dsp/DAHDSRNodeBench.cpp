/*
 * Times the modulation envelope alone, with constant sources on its stage inputs and a gate that
 * is flipped from the timing callback. The gate starts at 1, so timing begins with the note held.
 */
#include "DAHDSRNode.h"
#include "ModuleBench.h"

using namespace benchsupport;
using zelk::DAHDSRNode;

namespace
{
void BM_DAHDSRNode_ModulationEnvelope(benchmark::State& state)
{
    DAHDSRNode* env = nullptr;
    BenchEngine engine(40, 128, 8, [&](BenchGraph& g) {
        g.phaseTracking = 0; // as in the instrument
        feed(g, DAHDSRNode::del, 20, 20, Vec4(0.3f));
        feed(g, DAHDSRNode::att, 21, 21, Vec4(0.1f));
        feed(g, DAHDSRNode::hol, 22, 22, Vec4(0.4f));
        feed(g, DAHDSRNode::dec, 23, 23, Vec4(0.3f));
        feed(g, DAHDSRNode::rel, 24, 24, Vec4(0.3f));
        feed(g, DAHDSRNode::sus, 25, 25, Vec4(0.6f));
        feed(g, DAHDSRNode::gate, 26, 26, Vec4(1.0f));
        env = new DAHDSRNode(&g, "modEnv", zelk::ADSRNodeVariation::curveS, 0, 100, 101, 12, 2.0f, 2.0f,
                             zelk::ADSRTriggerMode::followSourceLane, false);
        g.addNode("modEnv", env, 0);
    });
    int calls = 0;
    timeModule(state, engine, env, [&] {
        // Calls 1 to 63 leave the gate at 1, call 64 writes 0 and call 128 writes 1, so one full
        // on and off cycle takes 128 calls.
        if (++calls % 64 == 0)
            engine.graph.getPort(26).main[0] = Vec4((calls / 64) % 2 == 0 ? 1.0f : 0.0f);
    });
}
BENCHMARK(BM_DAHDSRNode_ModulationEnvelope);
} // namespace
