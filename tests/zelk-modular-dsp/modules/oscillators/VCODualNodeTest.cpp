/*
 * Renders the two-oscillator module block by block through a voice rig and checks its output and
 * read phases against closed formulas. One module instance serves two voices: lanes 0 and 1 carry
 * oscillator A of each voice, lanes 2 and 3 carry oscillator B of the same voices. The fixture
 * builds the module, selects the saw and collects frames. The tests then set inputs, render, and
 * compare pitch, phase offset, hard sync and key reset. State carries over between renders of one
 * fixture, so frame counts in the expected phases include the earlier blocks.
 */
#include "modules/oscillators/VCODualNode.h"

#include "support/ModuleRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

using namespace testsupport;
using zelk::VCODualNode;

namespace
{
// Pitch is counted in octaves above 8.175799 Hz, so 3.0 gives about 65.4 Hz and 5.75 gives 440 Hz.
double expectedHz(double octaves)
{
    return 8.175799 * std::pow(2.0, octaves);
}

// Takes a phase already reduced to 0..1, so callers apply fmod where it may have wrapped. The jump
// at the wrap is not modelled. For example, phase 0.25 gives 0.325.
double sawAt(double phase)
{
    return 0.65 - 1.3 * phase;
}

const std::vector<int> allInputs { VCODualNode::freq,     VCODualNode::semi,        VCODualNode::range,
                                   VCODualNode::semi2,    VCODualNode::range2,      VCODualNode::wave,
                                   VCODualNode::phase,    VCODualNode::width,       VCODualNode::keyReset,
                                   VCODualNode::gateIn,   VCODualNode::triggerIn,   VCODualNode::syncEnabled };

std::vector<int> inputsWithoutWidth()
{
    std::vector<int> fed = allInputs;
    // The width port must be in the list: if find returned the end iterator, this erase would be
    // undefined behaviour.
    fed.erase(std::find(fed.begin(), fed.end(), static_cast<int>(VCODualNode::width)));
    return fed;
}

struct DualOscillator
{
    explicit DualOscillator(float hostRate = 44100.0f, std::vector<int> fed = inputsWithoutWidth())
        : rig(
              [](TestGraph& g) {
                  return new VCODualNode(&g, "vco", zelk::VCONodeVariation::standard, 0,
                                         VoiceModuleRig::keyboardGatePort, VoiceModuleRig::keyboardTriggerPort,
                                         VoiceModuleRig::routingNode);
              },
              fed, hostRate)
    {
        // The saw is the default because its level is linear in phase, which lets tests predict
        // samples with sawAt. Tests that need another shape set the wave again.
        rig.set(VCODualNode::wave, 4.0f);
    }

    // The cast holds because the factory lambda above always creates a VCODualNode.
    VCODualNode& node() { return *static_cast<VCODualNode*>(rig.module); }

    // Output and read phases of `blocks` sub-blocks.
    struct Run
    {
        std::vector<Vec4> out, phase;
    };
    // Renders one block at a time and copies the port's phases after each, so out[i] and phase[i]
    // describe the same frame. Consecutive blocks join without a gap, so a wrap at a block border
    // can still be found by comparing neighbours.
    Run run(int blocks)
    {
        Run r;
        for (int b = 0; b < blocks; ++b)
        {
            const auto out = rig.render(1, { VCODualNode::out })[0];
            r.out.insert(r.out.end(), out.begin(), out.end());
            const Vec4* p = rig.port(VCODualNode::out).phase;
            r.phase.insert(r.phase.end(), p, p + out.size());
        }
        return r;
    }

    VoiceModuleRig rig;
};
} // namespace

TEST(VCODualNode, ClaimsItsPortsWithNamesDirectionsAndWeights)
{
    DualOscillator osc;
    // Listed in port index order. The loop below indexes this array up to portCount, so a new port
    // needs an entry here at its own position.
    const char* names[] = { "freq",     "semi",   "range",     "semi2",       "range2", "wave", "phase",
                            "width",    "keyReset", "gateIn", "triggerIn", "syncEnabled", "out" };
    for (int k = 0; k < VCODualNode::portCount; ++k)
        EXPECT_EQ(osc.rig.port(k).name, names[k]);
    EXPECT_EQ(osc.rig.port(VCODualNode::gateIn).direction, 5);
    EXPECT_EQ(osc.rig.port(VCODualNode::out).weight, 1000.0f);
    EXPECT_EQ(osc.node().getPortCount(), 13);
}

// Lanes 0/1: A = pitch + semi + range; lanes 2/3: B = pitch * ratio + semi + semi2 +
// range2 * ratio, each from the voice's lanes 0/1 (lanes 2/3 of the inputs are not used).
TEST(VCODualNode, BothOscillatorsOfBothVoicesSoundTheirPitchWithinTwoCents)
{
    struct Case
    {
        float pitch0, pitch1, semi0, semi1, semi2, range, range2, ratio;
    };
    // The ratio scales pitch and range2 but not the semitone inputs. In the last case voice 0 has
    // A at 1 + 3 = 4 octaves and B at 1 * 0.75 + 4 * 0.75 = 3.75.
    const Case cases[] = {
        { 0.5f, 1.25f, 0.0f, 0.5833333f, 0.0f, 3.0f, 3.0f, 1.0f },
        { -0.5f, 0.75f, -0.5833333f, 0.25f, -0.25f, 3.0f, 4.0f, 1.0f },
        { 1.0f, 0.0f, 0.1f, -0.1f, 0.5f, 3.0f, 5.0f, 1.0f },
        { 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 3.0f, 4.0f, 0.75f },
    };
    platform::setRandomSeedSequence(42u);
    for (float hostRate : { 44100.0f, 48000.0f })
        for (const Case& c : cases)
        {
            DualOscillator osc(hostRate);
            osc.node().frequencyRatio = c.ratio;
            osc.rig.set(VCODualNode::wave, 1.0f);
            // Here and in the next four inputs, lanes 2 and 3 hold decoys. They differ from the
            // real values by octaves, so reading them by mistake would miss the two cent limit by
            // far.
            osc.rig.set(VCODualNode::freq, Vec4(c.pitch0, c.pitch1, 9.0f, -9.0f));
            osc.rig.set(VCODualNode::semi, Vec4(c.semi0, c.semi1, 3.0f, 3.0f));
            osc.rig.set(VCODualNode::semi2, Vec4(c.semi2, c.semi2, -3.0f, -3.0f));
            osc.rig.set(VCODualNode::range, Vec4(c.range, c.range, 7.0f, 7.0f));
            osc.rig.set(VCODualNode::range2, Vec4(c.range2, c.range2, -7.0f, -7.0f));
            // The module runs at four times the host rate in blocks of 512 frames, so this is
            // about one second of sound.
            const auto out = osc.rig.render(static_cast<int>(hostRate * 4 / 512), { VCODualNode::out })[0];
            const double pitch[] = { c.pitch0, c.pitch1 };
            const double semi[] = { c.semi0, c.semi1 };
            for (int voice = 0; voice < 2; ++voice)
            {
                const double a = expectedHz(pitch[voice] + semi[voice] + c.range);
                const double b = expectedHz(pitch[voice] * c.ratio + semi[voice] + c.semi2 + c.range2 * c.ratio);
                // Measuring starts at frame 512, which leaves the first block out.
                const double measuredA = zeroCrossingFrequency(lane(out, voice), osc.rig.fs(), 512);
                const double measuredB =
                    zeroCrossingFrequency(lane(out, voice + 2), osc.rig.fs(), 512);
                EXPECT_LT(std::fabs(cents(measuredA, a)), 2.0) << "host " << hostRate << " voice " << voice << " A";
                EXPECT_LT(std::fabs(cents(measuredB, b)), 2.0) << "host " << hostRate << " voice " << voice << " B";
            }
        }
    // The checks above are EXPECTs, which do not return on failure, so this line is still reached
    // and the fixed seed is not left set for later tests.
    platform::setRandomSeedSequence(std::nullopt);
}

// The phase input shifts oscillator B only, and both oscillators of a voice drift together:
// at equal pitch B reads A's phase plus the offset, frame for frame.
TEST(VCODualNode, PhaseOffsetMovesOscillatorBAndTheDriftIsShared)
{
    DualOscillator osc;
    osc.rig.set(VCODualNode::freq, Vec4(0.6f, 0.9f, 0.0f, 0.0f));
    osc.rig.set(VCODualNode::range, 3.0f);
    osc.rig.set(VCODualNode::range2, 3.0f);
    osc.rig.set(VCODualNode::phase, 0.25f);
    const auto r = osc.run(8);
    // This is the step of voice 0 only, at 0.6 + 3. Voice 1 runs at 3.9, so the saw check below is
    // limited to voice 0.
    const double dt = expectedHz(3.6) / osc.rig.fs();
    for (size_t i = 0; i < r.out.size(); ++i)
        for (int voice = 0; voice < 2; ++voice)
        {
            const double a = r.phase[i][voice];
            const double b = r.phase[i][voice + 2];
            // Drift stays on here. If A and B drifted separately, their phase difference would
            // wander away from 0.25 over the 4096 frames.
            ASSERT_NEAR(b, std::fmod(a + 0.25, 1.0), 1e-6) << "frame " << i;
            if (voice == 0 && a > dt && a < 1.0 - dt)
            {
                ASSERT_NEAR(r.out[i][0], sawAt(a), 1e-5) << "frame " << i;
            }
        }
}

// With sync on, each wrap of A restarts B of the same voice at its phase input: with 0.25 B
// reads 0.5 plus its step in the next frame. A phase input beyond 0..1 (modulation) counts
// with its fractional part.
TEST(VCODualNode, HardSyncRestartsOscillatorBWhenAWraps)
{
    struct Case
    {
        float phaseInput;
        double restartPhase; // read phase of B in the frame after the restart, less its step
    };
    // The last value is still exact: floats of that size are spaced 0.25 apart, so the fraction
    // survives.
    const Case cases[] = { { 0.25f, 0.5 }, { 1.25f, 0.25 }, { -0.75f, 0.25 }, { 3000000.25f, 0.25 } };
    for (const Case& c : cases)
    {
        DualOscillator osc;
        osc.node().driftDepth = 0.0f;
        osc.rig.set(VCODualNode::freq, 0.0f);
        osc.rig.set(VCODualNode::range, 7.0f);  // A: 1047 Hz
        osc.rig.set(VCODualNode::range2, 8.3f); // B: 2577 Hz
        osc.rig.set(VCODualNode::phase, c.phaseInput);
        osc.rig.set(VCODualNode::syncEnabled, 1.0f);
        const double dtB = expectedHz(8.3) / osc.rig.fs();
        const auto r = osc.run(4);
        int restarts = 0;
        // Starts at 1 and stops one frame early because the body reads both the previous and the
        // next frame.
        for (size_t i = 1; i + 1 < r.out.size(); ++i)
        {
            if (r.phase[i][0] >= r.phase[i - 1][0])
                continue; // A did not wrap
            ++restarts;
            // The restart shows one frame after the wrap, with one step of B added. For an input
            // of 0.25 that is 0.5 + 0.0146, where the saw reads about -0.019.
            EXPECT_NEAR(r.phase[i + 1][2], c.restartPhase + dtB, 1e-5) << "phase " << c.phaseInput << " frame " << i;
            EXPECT_NEAR(r.out[i + 1][2], sawAt(c.restartPhase + dtB), 1e-4) << "phase " << c.phaseInput;
        }
        // Four blocks are 2048 frames, or 11.6 ms, in which A at 1047 Hz completes about 12
        // cycles. Without this check a missing wrap would let the test pass with nothing compared.
        EXPECT_GE(restarts, 10);
        for (const Vec4& v : r.out)
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_LE(std::fabs(v[lane]), 0.65f + 1e-6f);
    }
}

// Both oscillators of a voice reset together when that voice's gate rises (lanes 2/3 follow
// the gates of lanes 0/1, whatever "gateIn" carries in lanes 2/3).
TEST(VCODualNode, KeyResetRestartsBothOscillatorsOfTheVoice)
{
    DualOscillator osc;
    osc.node().driftDepth = 0.0f;
    osc.rig.set(VCODualNode::freq, 0.0f);
    osc.rig.set(VCODualNode::range, 3.0f);
    osc.rig.set(VCODualNode::range2, 3.5f);
    osc.rig.set(VCODualNode::keyReset, 1.0f);
    osc.run(3);
    // Only voice 0 gets a gate. The 1 in lane 3 must not reset B of voice 1.
    osc.rig.set(VCODualNode::gateIn, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    const auto r = osc.run(1);
    const double dtA = expectedHz(3.0) / osc.rig.fs();
    const double dtB = expectedHz(3.5) / osc.rig.fs();
    EXPECT_NEAR(r.phase[99][0], 100 * dtA, 1e-6);
    EXPECT_NEAR(r.phase[99][2], 100 * dtB, 1e-6);
    // Voice 1 runs on through 3 * 512 = 1536 earlier frames plus 100 of this block. The tolerance
    // is wider than for voice 0 because rounding adds up over many more steps.
    EXPECT_NEAR(r.phase[99][1], std::fmod((1536 + 100) * dtA, 1.0), 1e-4);
    EXPECT_NEAR(r.phase[99][3], std::fmod((1536 + 100) * dtB, 1.0), 1e-4);
}

TEST(VCODualNode, AnyControlValueGivesFiniteBoundedOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float extremes[] = { -1e30f, 1e30f, -inf, inf, nan, 0.0f, 1.0f, -1.0f, 1e-30f };
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> wide(-10.0f, 10.0f);
    std::uniform_int_distribution<int> pick(0, 11);
    auto value = [&] {
        // Draws 0 to 8 pick an extreme and 9 to 11 a number within 10 of zero, so about three
        // quarters of the values are extremes.
        const int k = pick(rng);
        return k < 9 ? extremes[k] : wide(rng);
    };

    DualOscillator osc(44100.0f, allInputs);
    for (int block = 0; block < 400; ++block)
    {
        for (int input : allInputs)
            osc.rig.set(input, Vec4(value(), value(), value(), value()));
        // Must follow the loop above, which overwrites every input. As 3 and 5 share no factor,
        // these blocks go through all five waveforms.
        if (block % 3 == 0)
            osc.rig.set(VCODualNode::wave, static_cast<float>(1 + block % 5));
        if (block % 2 == 0)
            osc.rig.set(VCODualNode::syncEnabled, 1.0f);
        osc.node().frequencyRatio = block % 7 == 0 ? value() : 1.0f;
        const auto out = osc.rig.render(1, { VCODualNode::out })[0];
        for (const Vec4& v : out)
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_TRUE(std::isfinite(v[lane]) && std::fabs(v[lane]) <= 1.44f)
                    << "block " << block << " lane " << lane << " value " << v[lane];
    }
}

TEST(VCODualNode, ProcessAllocatesNothing)
{
    DualOscillator osc(44100.0f, allInputs);
    osc.rig.set(VCODualNode::freq, 0.5f);
    osc.rig.set(VCODualNode::range, 3.0f);
    osc.rig.set(VCODualNode::syncEnabled, 1.0f);
    // One block is rendered before counting starts, so allocations made during that first render
    // are not included.
    osc.run(1);
    const size_t allocations = allocationsWhileRendering(osc.rig.engine, 0, 20, fullBlocks, [&](int block) {
        // Changing the waveform per block brings all five wave numbers into the counted stretch.
        osc.rig.set(VCODualNode::wave, static_cast<float>(1 + block % 5));
    });
    EXPECT_EQ(allocations, 0u);
}
