/*
 * Times the oscillator alone for several waves, with a steady or gliding pitch and with sync on or
 * off. The same sources are wired in each case, so a benchmark changes only their values. They run
 * before the timing and not during it, so each timed call reads the same input buffers.
 */
#include "ModuleBench.h"
#include "VCO4Node.h"

using namespace benchsupport;
using zelk::VCO4Node;

namespace
{
// wave: 1..5; pitchSlope: octaves per frame (0 keeps the frequency cache warm).
void runVCO4(benchmark::State& state, float wave, float pitchSlope, bool synced)
{
    VCO4Node* vco = nullptr;
    BenchEngine engine(40, 128, 11, [&](BenchGraph& g) {
        g.phaseTracking = 0; // as in the instrument
        feed(g, VCO4Node::in, 20, 20, Vec4(3.0f, 3.1f, 3.2f, 3.3f), pitchSlope);
        feed(g, VCO4Node::range, 21, 21, Vec4(1.0f));
        feed(g, VCO4Node::wave, 22, 22, Vec4(wave));
        feed(g, VCO4Node::syncEnabled, 23, 23, Vec4(synced ? 1.0f : 0.0f));
        // The value climbs from -1 by 0.01 a frame, passing 0 near frame 100. It is wired even
        // when sync is off.
        feed(g, VCO4Node::sync, 24, 24, Vec4(-1.0f), 0.01f);
        vco = new VCO4Node(&g, "vco", zelk::VCONodeVariation::standard, 0, 100, 101, 12);
        g.addNode("vco", vco, 0);
    });
    timeModule(state, engine, vco);
}

void BM_VCO4Node_Sine(benchmark::State& state) { runVCO4(state, 1.0f, 0.0f, false); }
void BM_VCO4Node_Saw(benchmark::State& state) { runVCO4(state, 4.0f, 0.0f, false); }
void BM_VCO4Node_Square(benchmark::State& state) { runVCO4(state, 5.0f, 0.0f, false); }
// Near 3.0 neighbouring floats lie about 2.4e-7 apart, so a slope of 1e-6 still changes the pitch
// in each frame; a much smaller one would be rounded away in many of them.
void BM_VCO4Node_SawGlidingPitch(benchmark::State& state) { runVCO4(state, 4.0f, 1e-6f, false); }
void BM_VCO4Node_SawSynced(benchmark::State& state) { runVCO4(state, 4.0f, 0.0f, true); }
BENCHMARK(BM_VCO4Node_Sine);
BENCHMARK(BM_VCO4Node_Saw);
BENCHMARK(BM_VCO4Node_Square);
BENCHMARK(BM_VCO4Node_SawGlidingPitch);
BENCHMARK(BM_VCO4Node_SawSynced);
} // namespace
