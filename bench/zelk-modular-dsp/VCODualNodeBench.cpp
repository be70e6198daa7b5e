/*
 * Times one VCODualNode rendering four combinations of waveform and hard-wired sync setting. Each
 * BM_ function passes its pair to runDual, which builds a graph of constant feeds around the
 * oscillator and hands engine and node to timeModule. The feeds do not change during a run, so the
 * runs differ in wave and sync alone.
 */
#include "ModuleBench.h"
#include "VCODualNode.h"

using namespace benchsupport;
using zelk::VCODualNode;

namespace
{
void runDual(benchmark::State& state, float wave, bool synced)
{
    VCODualNode* vco = nullptr;
    // The callback captures by reference because it fills in vco; it has to run before timeModule
    // is handed that pointer.
    BenchEngine engine(40, 128, 12, [&](BenchGraph& g) {
        g.phaseTracking = 0; // as in the instrument
        feed(g, VCODualNode::freq, 20, 20, Vec4(0.5f, 0.7f, 0.0f, 0.0f));
        feed(g, VCODualNode::range, 21, 21, Vec4(3.0f));
        feed(g, VCODualNode::range2, 22, 22, Vec4(4.0f));
        feed(g, VCODualNode::wave, 23, 23, Vec4(wave));
        feed(g, VCODualNode::phase, 24, 24, Vec4(0.25f));
        feed(g, VCODualNode::width, 25, 25, Vec4(0.3f));
        feed(g, VCODualNode::syncEnabled, 26, 26, Vec4(synced ? 1.0f : 0.0f));
        vco = new VCODualNode(&g, "vco", zelk::VCONodeVariation::standard, 0, 100, 101, 12);
        g.addNode("vco", vco, 0);
    });
    timeModule(state, engine, vco);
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
