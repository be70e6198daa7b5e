/*
 * Times a four-lane oscillator across waveforms, with steady or gliding pitch and with sync on or
 * off. runVCO4 sets up the rig from its three arguments, and each BM_ function fixes one
 * combination.
 */
#include "modules/oscillators/VCO4Node.h"

#include "support/ModuleBench.h"

using namespace benchsupport;
using zelk::VCO4Node;

namespace
{
// wave: 1..5; pitchSlope: octaves per frame (0 keeps the frequency cache warm).
void runVCO4(benchmark::State& state, float wave, float pitchSlope, bool synced)
{
    ModuleRig rig(
        [](TestGraph& g) {
            return new VCO4Node(&g, "vco", zelk::VCONodeVariation::standard, 0, ModuleRig::firstFreePort,
                                ModuleRig::firstFreePort + 1, 12);
        },
        { VCO4Node::in, VCO4Node::range, VCO4Node::wave, VCO4Node::syncEnabled, VCO4Node::sync }, 44100.0f,
        [](TestGraph& g) { g.phaseTracking = 0; }); // as in the instrument
    // Each lane has its own pitch. The gliding run's slope of 1e-6 adds only about 0.0005 octave
    // over 512 frames, yet the pitch differs from frame to frame.
    rig.input(VCO4Node::in).setFunction(testsupport::line(Vec4(3.0f, 3.1f, 3.2f, 3.3f), pitchSlope));
    rig.set(VCO4Node::range, 1.0f);
    rig.set(VCO4Node::wave, wave);
    rig.set(VCO4Node::syncEnabled, synced ? 1.0f : 0.0f);
    // The ramp is fed in unsynced runs too, so syncEnabled alone makes the difference. It rises
    // from -1 by 0.01 a frame and reaches zero after about 100 frames.
    rig.input(VCO4Node::sync).setFunction(testsupport::line(Vec4(-1.0f), 0.01f));
    timeModule(state, rig);
}

void BM_VCO4Node_Sine(benchmark::State& state) { runVCO4(state, 1.0f, 0.0f, false); }
void BM_VCO4Node_Saw(benchmark::State& state) { runVCO4(state, 4.0f, 0.0f, false); }
void BM_VCO4Node_Square(benchmark::State& state) { runVCO4(state, 5.0f, 0.0f, false); }
void BM_VCO4Node_SawGlidingPitch(benchmark::State& state) { runVCO4(state, 4.0f, 1e-6f, false); }
void BM_VCO4Node_SawSynced(benchmark::State& state) { runVCO4(state, 4.0f, 0.0f, true); }
BENCHMARK(BM_VCO4Node_Sine);
BENCHMARK(BM_VCO4Node_Saw);
BENCHMARK(BM_VCO4Node_Square);
BENCHMARK(BM_VCO4Node_SawGlidingPitch);
BENCHMARK(BM_VCO4Node_SawSynced);
} // namespace
