/*
 * Times the ADSR envelope alone under two of its curve variations. Both benchmarks go through
 * runADSR, which builds the same graph for each, so their figures differ only by the variation.
 * Between timed calls the gate is switched by writing straight into its source's port buffer.
 */
#include "ADSRNode.h"
#include "ModuleBench.h"

using namespace benchsupport;
using zelk::ADSRNode;

namespace
{
void runADSR(benchmark::State& state, zelk::ADSRNodeVariation variation)
{
    ADSRNode* env = nullptr;
    SourceNode* gate = nullptr;
    BenchEngine engine(40, 128, 6, [&](BenchGraph& g) {
        g.phaseTracking = 0; // as in the instrument
        feed(g, ADSRNode::att, 20, 20, Vec4(0.1f));
        feed(g, ADSRNode::dec, 21, 21, Vec4(0.3f));
        feed(g, ADSRNode::rel, 22, 22, Vec4(0.3f));
        feed(g, ADSRNode::sus, 23, 23, Vec4(0.6f));
        gate = new SourceNode(&g, 24, Vec4(1.0f));
        g.addNode("gate", gate, 24);
        g.getPort(ADSRNode::gate).wire(g.getPort(24));
        env = new ADSRNode(&g, "env", variation, 0, 100, 101, 12, zelk::ADSRTriggerMode::followSourceLane, false);
        g.addNode("env", env, 0);
    });
    int calls = 0;
    // Note on and off every 64 blocks: attack, decay, sustain and release all take part.
    timeModule(state, engine, env, [&] {
        // Call 64 gives 64 / 64 = 1, odd, so the gate falls to 0; call 128 gives 2 and raises it
        // again. The sources do not run in the timed loop, so the written value stays.
        if (++calls % 64 == 0)
            engine.graph.getPort(24).main[0] = Vec4((calls / 64) % 2 == 0 ? 1.0f : 0.0f);
    });
    (void) gate;
}

void BM_ADSRNode_VoiceCurves(benchmark::State& state) { runADSR(state, zelk::ADSRNodeVariation::curveT); }
void BM_ADSRNode_LinearAttack(benchmark::State& state) { runADSR(state, zelk::ADSRNodeVariation::linearAttack); }
BENCHMARK(BM_ADSRNode_VoiceCurves);
BENCHMARK(BM_ADSRNode_LinearAttack);
} // namespace
