/*
 * Times the dual ladder filter and reports how many solver passes it spends per frame. All four
 * benchmarks use runLadder with the same inputs and change only resonance, cutoff movement or
 * type, so neighbouring results can be compared directly. The pass count comes from a running
 * counter in the filter's kernel, read before and after the timing.
 */
#include "VCFDualNode.h"

#include "support/BlockSourceNode.h"

#include <algorithm>

namespace
{
using namespace benchsupport;

// Both layers (four lanes) of the ladder on sawtooth input; the arguments give the
// resonance, whether the cutoff moves every frame, and the type.
void runLadder(benchmark::State& state, float regen, bool moving, zelk::VCFType type)
{
    zelk::VCFDualNode* vcf = nullptr;
    BenchEngine engine(16, 32, 9, [&](BenchGraph& g) {
        g.addNode("in1", new BlockSourceNode(&g, 11, saw(Vec4(55.0f, 0.0f, 55.5f, 0.0f), 0.8f)), 0);
        g.addNode("in2", new BlockSourceNode(&g, 12, saw(Vec4(82.4f, 0.0f, 82.0f, 0.0f), 0.8f)), 1);
        g.addNode("freq", new BlockSourceNode(&g, 13, constant(Vec4(0.45f))), 2);
        g.addNode("regen", new BlockSourceNode(&g, 14, constant(Vec4(regen))), 3);
        g.addNode("control", new BlockSourceNode(&g, 15, moving ? ramp(1.2f, 0.2f) : constant(Vec4())), 4);
        vcf = new zelk::VCFDualNode(&g, 0, 0.0f, 0.0f, type);
        g.addNode("vcf", vcf, 5);
        g.getPort(zelk::VCFDualNode::in1Port).wire(g.getPort(11));
        g.getPort(zelk::VCFDualNode::in2Port).wire(g.getPort(12));
        // Both halves of the filter share one source for each of cutoff, resonance and control, so
        // they run at the same settings and differ only in their audio input.
        for (int p : { zelk::VCFDualNode::freq1Port, zelk::VCFDualNode::freq2Port })
            g.getPort(p).wire(g.getPort(13));
        for (int p : { zelk::VCFDualNode::regen1Port, zelk::VCFDualNode::regen2Port })
            g.getPort(p).wire(g.getPort(14));
        for (int p : { zelk::VCFDualNode::control1Port, zelk::VCFDualNode::control2Port })
            g.getPort(p).wire(g.getPort(15));
    });
    // The counter keeps adding up, so its value after setup is taken off later. It can be read
    // only here, once the engine's setup has assigned vcf.
    const uint64_t before = vcf->kernel().solvePasses;
    timeNode(state, engine, vcf);
    const double frames = static_cast<double>(state.iterations()) * engine.graph.dspGlobals.blockFrames;
    // With 1000 iterations of 512 frames and 1,536,000 new passes this gives 3. The lower bound of
    // 1 avoids a division by zero when no iteration ran.
    state.counters["solve_passes_per_frame"] =
        static_cast<double>(vcf->kernel().solvePasses - before) / std::max(frames, 1.0);
}

void BM_VCFDualNode_LowPassStaticCutoff(benchmark::State& state) { runLadder(state, 0.475f, false, zelk::lowPassVCF); }
void BM_VCFDualNode_LowPassMovingCutoff(benchmark::State& state) { runLadder(state, 0.475f, true, zelk::lowPassVCF); }
void BM_VCFDualNode_LowPassSelfOscillating(benchmark::State& state) { runLadder(state, 0.9f, true, zelk::lowPassVCF); }
void BM_VCFDualNode_HighPassMovingCutoff(benchmark::State& state) { runLadder(state, 0.475f, true, zelk::highPassVCF); }
BENCHMARK(BM_VCFDualNode_LowPassStaticCutoff);
BENCHMARK(BM_VCFDualNode_LowPassMovingCutoff);
BENCHMARK(BM_VCFDualNode_LowPassSelfOscillating);
BENCHMARK(BM_VCFDualNode_HighPassMovingCutoff);
} // namespace
