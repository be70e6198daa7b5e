/*
 * Times the ladder filter at several resonance, cutoff and type settings, and reports how many
 * solver passes each frame costs. runLadder feeds both layers, reads the kernel's pass counter
 * before and after timeModule, and divides the difference by the frames rendered. The pass count
 * helps tell a slower solve from one that needs more iterations.
 */
#include "modules/filters/VCFDualNode.h"

#include "support/ModuleBench.h"

#include <algorithm>

namespace
{
using namespace benchsupport;
using testsupport::line;
using testsupport::saw;
using zelk::VCFDualNode;

// Both layers (four lanes) of the ladder on sawtooth input; the arguments give the
// resonance, whether the cutoff moves every frame, the type and the cutoff.
void runLadder(benchmark::State& state, float regen, bool moving, zelk::VCFType type, float cutoff = 0.45f)
{
    ModuleRig rig([type](TestGraph& g) { return new VCFDualNode(&g, 0, 0.0f, 0.0f, type); },
                  { VCFDualNode::in1Port, VCFDualNode::in2Port, VCFDualNode::freq1Port, VCFDualNode::freq2Port,
                    VCFDualNode::regen1Port, VCFDualNode::regen2Port, VCFDualNode::control1Port, VCFDualNode::control2Port });
    rig.input(VCFDualNode::in1Port).setFunction(saw(Vec4(55.0f, 0.0f, 55.5f, 0.0f), 0.8f));
    rig.input(VCFDualNode::in2Port).setFunction(saw(Vec4(82.4f, 0.0f, 82.0f, 0.0f), 0.8f));
    for (int layer = 0; layer < 2; ++layer)
    {
        // Adding the layer to a layer 1 port relies on the matching layer 2 port having the next
        // number.
        rig.set(VCFDualNode::freq1Port + layer, cutoff);
        rig.set(VCFDualNode::regen1Port + layer, regen);
        if (moving)
            rig.input(VCFDualNode::control1Port + layer).setFunction(line(Vec4(1.2f), -1.0f / 512.0f));
    }
    auto& vcf = rig.node<VCFDualNode>();
    // The counter accumulates, so the starting value is subtracted later to leave only the passes
    // made under timeModule.
    const uint64_t before = vcf.kernel().solvePasses;
    timeModule(state, rig);
    const double frames = static_cast<double>(state.iterations()) * rig.engine.graph.dspGlobals.blockFrames;
    // With 512-frame blocks, 1000 iterations give 512000 frames; 768000 passes would then report
    // 1.5. The lower bound of 1 avoids dividing by zero when no frames were counted.
    state.counters["solve_passes_per_frame"] =
        static_cast<double>(vcf.kernel().solvePasses - before) / std::max(frames, 1.0);
}

void BM_VCFDualNode_LowPassStaticCutoff(benchmark::State& state) { runLadder(state, 0.475f, false, zelk::lowPassVCF); }
void BM_VCFDualNode_LowPassMovingCutoff(benchmark::State& state) { runLadder(state, 0.475f, true, zelk::lowPassVCF); }
void BM_VCFDualNode_LowPassSelfOscillating(benchmark::State& state) { runLadder(state, 0.9f, true, zelk::lowPassVCF); }
void BM_VCFDualNode_HighPassMovingCutoff(benchmark::State& state) { runLadder(state, 0.475f, true, zelk::highPassVCF); }
// The solve's worst case: full cutoff, full resonance.
void BM_VCFDualNode_LowPassFullCutoffFullResonance(benchmark::State& state)
{
    runLadder(state, 0.9f, false, zelk::lowPassVCF, 1.0f);
}
BENCHMARK(BM_VCFDualNode_LowPassStaticCutoff);
BENCHMARK(BM_VCFDualNode_LowPassFullCutoffFullResonance);
BENCHMARK(BM_VCFDualNode_LowPassMovingCutoff);
BENCHMARK(BM_VCFDualNode_LowPassSelfOscillating);
BENCHMARK(BM_VCFDualNode_HighPassMovingCutoff);
} // namespace
