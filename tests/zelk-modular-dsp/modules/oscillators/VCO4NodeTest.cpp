#include "modules/oscillators/VCO4Node.h"

#include "support/ModuleRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

using namespace testsupport;
using zelk::VCO4Node;

namespace
{
double expectedHz(double octaves)
{
    return 8.175799 * std::pow(2.0, octaves);
}

// The saw away from its edges: 0.65 falling to -0.65 over the cycle.
double sawAt(double phase)
{
    return 0.65 - 1.3 * phase;
}

const std::vector<int> allInputs { VCO4Node::in,       VCO4Node::semi,     VCO4Node::range,  VCO4Node::wave,
                                   VCO4Node::phase,    VCO4Node::width,    VCO4Node::keyReset, VCO4Node::gateIn,
                                   VCO4Node::triggerIn, VCO4Node::syncEnabled, VCO4Node::sync };

// Every input fed except "width", which then reads 0.5.
std::vector<int> inputsWithoutWidth()
{
    std::vector<int> fed = allInputs;
    fed.erase(std::find(fed.begin(), fed.end(), static_cast<int>(VCO4Node::width)));
    return fed;
}

struct Oscillator
{
    explicit Oscillator(float hostRate = 44100.0f, std::vector<int> fed = inputsWithoutWidth(), float routing = 1.0f)
        : rig(
              [](TestGraph& g) {
                  return new VCO4Node(&g, "vco", zelk::VCONodeVariation::standard, 0, VoiceModuleRig::keyboardGatePort,
                                      VoiceModuleRig::keyboardTriggerPort, VoiceModuleRig::routingNode);
              },
              fed, hostRate, routing)
    {
        rig.set(VCO4Node::wave, 1.0f);
    }

    VCO4Node& node() { return *static_cast<VCO4Node*>(rig.module); }
    std::vector<Vec4> run(int blocks, const std::function<void(int)>& between = {})
    {
        return rig.render(blocks, { VCO4Node::out }, between)[0];
    }

    VoiceModuleRig rig;
};
} // namespace

TEST(VCO4Node, ClaimsItsPortsWithNamesDirectionsAndWeights)
{
    Oscillator osc;
    const char* names[] = { "in", "semi", "range", "wave", "phase", "width", "keyReset", "gateIn", "triggerIn",
                            "syncEnabled", "sync", "out" };
    for (int k = 0; k < VCO4Node::portCount; ++k)
    {
        const zelk::Port& p = osc.rig.port(k);
        EXPECT_EQ(p.name, names[k]);
        EXPECT_EQ(p.owner, osc.rig.module);
    }
    EXPECT_EQ(osc.rig.port(VCO4Node::gateIn).direction, 5);
    EXPECT_EQ(osc.rig.port(VCO4Node::triggerIn).direction, 5);
    EXPECT_EQ(osc.rig.port(VCO4Node::out).direction, 2);
    EXPECT_EQ(osc.rig.port(VCO4Node::out).weight, 1000.0f);
    EXPECT_EQ(osc.node().getPortCount(), 12);
}

// Frequency 8.175799 * 2^(pitch + semi + range), each lane its own voice, drift included.
TEST(VCO4Node, FrequencyFollowsPitchSemiAndRangeWithinTwoCents)
{
    struct Case
    {
        float pitch, semi, range;
    };
    const Case cases[] = {
        { 1.5f, 0.0f, 1.0f },        // sub-oscillator range 1
        { 2.0f, 0.5833333f, 2.0f },  // +7 semitones, range 2
        { 2.75f, -0.5833333f, 3.0f }, // -7 semitones
        { 5.75f, 0.0f, 0.0f },       // MIDI note 69: 440 Hz
        { 4.0f, 0.25f, 3.0f },       // 1480 Hz
    };
    zelk::restartSharedGeneratorsForTesting();
    for (float hostRate : { 44100.0f, 48000.0f })
        for (const Case& c : cases)
        {
            Oscillator osc(hostRate);
            const Vec4 pitch(c.pitch, c.pitch + 0.1f, c.pitch + 0.2f, c.pitch - 0.3f);
            osc.rig.set(VCO4Node::in, pitch);
            osc.rig.set(VCO4Node::semi, c.semi);
            osc.rig.set(VCO4Node::range, c.range);
            const auto out = osc.run(static_cast<int>(hostRate * 4 / 512)); // one second
            for (int lane = 0; lane < 4; ++lane)
            {
                const double expected = expectedHz(pitch[lane] + c.semi + c.range);
                const double measured = zeroCrossingFrequency(testsupport::lane(out, lane), osc.rig.fs(), 512);
                EXPECT_LT(std::fabs(cents(measured, expected)), 2.0)
                    << "host " << hostRate << " lane " << lane << " expected " << expected << " Hz, got " << measured;
            }
        }
}

// The drift moves the pitch by at most 1 +- 0.0012 (about 2 cents); with no depth it is exact.
TEST(VCO4Node, DriftStaysWithinItsDepthAndVanishesWithoutIt)
{
    zelk::restartSharedGeneratorsForTesting();
    const double expected = expectedHz(6.0);
    for (float depth : { 0.0f, 0.0006f })
    {
        Oscillator osc;
        osc.node().driftDepth = depth;
        osc.rig.set(VCO4Node::in, 6.0f);
        const auto out = lane(osc.run(6 * 345), 0); // six seconds
        const size_t window = 88200;                                // half a second
        double lowest = 1e9, highest = -1e9;
        for (size_t begin = 0; begin + window <= out.size(); begin += window)
        {
            const double c = cents(zeroCrossingFrequency(out, osc.rig.fs(), begin, begin + window), expected);
            lowest = std::min(lowest, c);
            highest = std::max(highest, c);
        }
        if (depth == 0.0f)
        {
            EXPECT_LT(std::fabs(lowest), 0.05);
            EXPECT_LT(std::fabs(highest), 0.05);
        }
        else
        {
            const double bound = 1200.0 * std::log2(1.0 + 2.0 * depth) + 0.05;
            EXPECT_GT(lowest, -bound);
            EXPECT_LT(highest, bound);
            EXPECT_GT(highest - lowest, 0.01); // it does drift
        }
    }
}

// Peak ranges of the five waveforms at width 0.5 (the unconnected default).
TEST(VCO4Node, WaveformsSpanTheirRanges)
{
    struct Case
    {
        float wave;
        double lowest, highest, tolerance;
    };
    const Case cases[] = {
        { 1.0f, -0.975, 0.975, 0.005 }, // sine
        { 2.0f, -1.105, 1.105, 0.005 }, // triangle
        { 3.0f, -1.43, 1.43, 0.01 },    // sharktooth
        { 4.0f, -0.65, 0.65, 0.01 },    // sawtooth
        { 5.0f, 0.0, 1.3, 1e-6 },       // square
    };
    for (const Case& c : cases)
    {
        Oscillator osc;
        osc.rig.set(VCO4Node::in, 3.6f); // about 99 Hz
        osc.rig.set(VCO4Node::wave, c.wave);
        const auto out = lane(osc.run(40), 0);
        const auto [lo, hi] = std::minmax_element(out.begin() + 512, out.end());
        EXPECT_NEAR(*lo, c.lowest, c.tolerance) << "wave " << c.wave;
        EXPECT_NEAR(*hi, c.highest, c.tolerance) << "wave " << c.wave;
        EXPECT_GE(*lo, c.lowest - 1e-5) << "wave " << c.wave;
        EXPECT_LE(*hi, c.highest + 1e-5) << "wave " << c.wave;
    }
}

// The sine is 0.975 sin(2 pi p) within 0.019; the saw falls linearly; the square is high for
// the first half of the cycle.
TEST(VCO4Node, WaveShapesFollowThePhase)
{
    Oscillator osc;
    osc.node().driftDepth = 0.0f;
    osc.rig.set(VCO4Node::in, 3.6f);
    const double dt = expectedHz(3.6) / osc.rig.fs();
    for (float wave : { 1.0f, 4.0f, 5.0f })
    {
        osc.rig.set(VCO4Node::wave, wave);
        const auto out = lane(osc.run(1), 0);
        const auto phases = lane(
            std::vector<Vec4>(osc.rig.port(VCO4Node::out).phase, osc.rig.port(VCO4Node::out).phase + 512), 0);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double p = phases[i];
            if (wave == 1.0f)
            {
                EXPECT_NEAR(out[i], 0.975 * std::sin(2.0 * M_PI * p), 0.019);
            }
            else if (wave == 4.0f && p > dt && p < 1.0 - dt)
            {
                EXPECT_NEAR(out[i], sawAt(p), 1e-5);
            }
            else if (wave == 5.0f && p > dt && std::fabs(p - 0.5) > dt && p < 1.0 - dt)
            {
                EXPECT_EQ(out[i], p < 0.5 ? 1.3f : 0.0f);
            }
        }
    }
}

// Widths 0.01 and 0.99 squeeze waves 1..4 into the first 1 / 6.88 = 0.1453 of the cycle and
// silence the rest; 0.3 and 0.7 are mirror widths (c = 2.4) and sound the same.
TEST(VCO4Node, WidthCompressesWavesOneToFour)
{
    for (float wave : { 1.0f, 2.0f, 3.0f, 4.0f })
    {
        Oscillator osc(44100.0f, allInputs);
        osc.node().driftDepth = 0.0f;
        osc.rig.set(VCO4Node::wave, wave);
        osc.rig.set(VCO4Node::in, 3.6f);
        osc.rig.set(VCO4Node::width, Vec4(0.01f, 0.99f, 0.3f, 0.7f));
        const double active[] = { 1.0 / 6.88, 1.0 / 6.88, 1.0 / 3.4, 1.0 / 3.4 };
        int mismatches[4] = {};
        int activeFrames[4] = {};
        for (int block = 0; block < 20; ++block)
        {
            const auto out = osc.run(1);
            const Vec4* phase = osc.rig.port(VCO4Node::out).phase;
            for (size_t i = 0; i < out.size(); ++i)
            {
                ASSERT_EQ(out[i][2], out[i][3]) << "wave " << wave << " frame " << i;
                for (int lane = 0; lane < 4; ++lane)
                {
                    const bool inside = phase[i][lane] <= active[lane];
                    activeFrames[lane] += inside ? 1 : 0;
                    if (inside == (out[i][lane] == 0.0f))
                        ++mismatches[lane];
                }
            }
        }
        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_LE(mismatches[lane], 2) << "wave " << wave << " lane " << lane;
            EXPECT_NEAR(activeFrames[lane] / (20.0 * 512.0), active[lane], 0.02) << "wave " << wave;
        }
    }
}

// The square's width is its duty cycle; at or beyond 0 and 1 it is constant.
TEST(VCO4Node, SquareWidthIsTheDutyCycle)
{
    Oscillator osc(44100.0f, allInputs);
    osc.rig.set(VCO4Node::wave, 5.0f);
    osc.rig.set(VCO4Node::in, 3.6f);
    osc.rig.set(VCO4Node::width, Vec4(0.1f, 0.3f, 0.9f, 0.5f));
    const float duty[] = { 0.1f, 0.3f, 0.9f, 0.5f };
    int mismatches = 0;
    for (int block = 0; block < 20; ++block)
    {
        const auto out = osc.run(1);
        const Vec4* phase = osc.rig.port(VCO4Node::out).phase;
        for (size_t i = 0; i < out.size(); ++i)
            for (int lane = 0; lane < 4; ++lane)
                if ((phase[i][lane] < duty[lane]) != (out[i][lane] > 0.65f))
                    ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);

    osc.rig.set(VCO4Node::width, Vec4(0.0f, -2.0f, 1.0f, 3.0f));
    const auto flat = osc.run(20);
    for (int lane = 0; lane < 4; ++lane)
    {
        const auto x = testsupport::lane(flat, lane);
        const double level = lane < 2 ? 0.0 : 1.3;
        const double off = static_cast<double>(std::count_if(x.begin() + 512, x.end(),
                                                            [&](float v) { return std::fabs(v - level) > 1e-6; }));
        EXPECT_LT(off / x.size(), 0.003) << "lane " << lane; // only the edge residuals at the wrap
    }
}

// A gate rising to exactly 1 with key reset on restarts the cycle at the start of that
// block; without key reset, or with a gate of 2, the phase runs on.
TEST(VCO4Node, KeyResetRestartsTheCycleOnARisingGate)
{
    Oscillator osc;
    osc.node().driftDepth = 0.0f;
    osc.rig.set(VCO4Node::wave, 4.0f);
    osc.rig.set(VCO4Node::in, 3.0f);
    osc.rig.set(VCO4Node::keyReset, Vec4(1.0f, 0.0f, 1.0f, 1.0f));
    const double dt = expectedHz(3.0) / osc.rig.fs();

    osc.run(3);
    osc.rig.set(VCO4Node::gateIn, Vec4(1.0f, 1.0f, 2.0f, 0.5f));
    const auto after = osc.run(1);

    for (int i = 2; i < 512; ++i)
    {
        const double sinceReset = (i + 1) * dt;
        const double running = std::fmod((1536 + i + 1) * dt, 1.0);
        EXPECT_NEAR(after[static_cast<size_t>(i)][0], sawAt(sinceReset), 1e-4) << i;
        if (running > 2 * dt && running < 1.0 - 2 * dt)
        {
            for (int lane = 1; lane < 4; ++lane)
                EXPECT_NEAR(after[static_cast<size_t>(i)][lane], sawAt(running), 2e-3) << "lane " << lane << " " << i;
        }
    }
}

// While the gate-routing toggle reads 0 the keyboard gate is added to "gateIn".
TEST(VCO4Node, RoutedKeyboardGateTriggersTheKeyReset)
{
    Oscillator osc(44100.0f, inputsWithoutWidth(), 0.0f);
    osc.node().driftDepth = 0.0f;
    osc.rig.set(VCO4Node::wave, 4.0f);
    osc.rig.set(VCO4Node::in, 3.0f);
    osc.rig.set(VCO4Node::keyReset, 1.0f);
    osc.rig.set(VCO4Node::gateIn, Vec4(0.0f, 1.0f, 0.0f, 0.0f));
    const double dt = expectedHz(3.0) / osc.rig.fs();
    osc.run(3);
    osc.rig.set(VCO4Node::gateIn, Vec4(0.0f, 1.0f, 0.0f, 0.0f));
    osc.rig.setKeyboard(Vec4(1.0f, 1.0f, 0.0f, 0.0f), Vec4());
    const auto after = osc.run(1);
    // Lane 0: 0 + keyboard 1 rises to 1 and resets; lane 1: 1 + 1 = 2 does not.
    EXPECT_NEAR(after[100][0], sawAt(101 * dt), 1e-4);
    EXPECT_NEAR(after[100][1], sawAt(std::fmod((1536 + 101) * dt, 1.0)), 2e-3);

    // With the toggle at 1 the keyboard gate is ignored.
    osc.rig.routing()->setValue(1.0f);
    osc.rig.setKeyboard(Vec4(), Vec4());
    osc.run(1);
    osc.rig.setKeyboard(Vec4(1.0f), Vec4());
    const auto ignored = osc.run(1);
    EXPECT_NEAR(ignored[100][2], sawAt(std::fmod((2560 + 101) * dt, 1.0)), 2e-3);
}

// A sign change of the sync signal restarts the cycle with the part of the step after the
// zero crossing: from -1 to +1 that is half a step.
TEST(VCO4Node, HardSyncRestartsAtSignChanges)
{
    Oscillator osc;
    osc.node().driftDepth = 0.0f;
    osc.rig.set(VCO4Node::wave, 4.0f);
    osc.rig.set(VCO4Node::in, 3.0f);
    osc.rig.set(VCO4Node::syncEnabled, 1.0f);
    const double dt = expectedHz(3.0) / osc.rig.fs();

    osc.rig.set(VCO4Node::sync, Vec4(-1.0f, 0.0f, 1.0f, 1.0f));
    osc.run(2);
    osc.rig.set(VCO4Node::sync, Vec4(1.0f, 0.0f, 2.0f, 0.0f));
    const auto out = osc.run(1);
    for (int i = 2; i < 512; ++i)
    {
        const size_t f = static_cast<size_t>(i);
        EXPECT_NEAR(out[f][0], sawAt((i + 0.5) * dt), 1e-4) << i; // -1 -> 1: half a step
        EXPECT_NEAR(out[f][3], sawAt(i * dt), 1e-4) << i;         // 1 -> 0: the whole step
        const double running = std::fmod((1024 + i + 1) * dt, 1.0);
        if (running > 2 * dt && running < 1.0 - 2 * dt)
        {
            EXPECT_NEAR(out[f][1], sawAt(running), 2e-3) << i; // stays at 0: never resets
            EXPECT_NEAR(out[f][2], sawAt(running), 2e-3) << i; // 1 -> 2: no sign change
        }
    }

    // Disabled, a sign change does nothing.
    osc.rig.set(VCO4Node::syncEnabled, 0.0f);
    osc.rig.set(VCO4Node::sync, Vec4(-1.0f));
    const auto off = osc.run(1);
    const double running = std::fmod((1536 + 101) * dt, 1.0);
    EXPECT_NEAR(off[100][1], sawAt(running), 2e-3);
}

// A wave number outside 1..5 writes nothing; 2.9 truncates to the triangle.
TEST(VCO4Node, WaveNumberIsTruncatedAndOutOfRangeWritesNothing)
{
    Oscillator osc;
    osc.rig.set(VCO4Node::in, 3.6f);
    osc.rig.set(VCO4Node::wave, 2.9f);
    const auto triangle = lane(osc.run(6), 0);
    EXPECT_NEAR(peak(triangle, 512), 1.105, 0.005);

    const Vec4 last = osc.rig.port(VCO4Node::out).main[511];
    osc.rig.set(VCO4Node::wave, 0.5f);
    const auto kept = osc.run(1);
    EXPECT_EQ(kept[511][0], last[0]);
    osc.rig.set(VCO4Node::wave, 6.0f);
    EXPECT_EQ(osc.run(1)[511][0], last[0]);
}

// Phase tracking exports each frame's read phase and, as the port's phase value, the last
// one of the previous block.
TEST(VCO4Node, PhaseTrackingExportsTheReadPhase)
{
    Oscillator osc;
    osc.node().driftDepth = 0.0f;
    osc.rig.set(VCO4Node::in, 3.0f);
    osc.rig.set(VCO4Node::phase, 0.25f);
    osc.run(1);
    const zelk::Port& out = osc.rig.port(VCO4Node::out);
    const double dt = expectedHz(3.0) / osc.rig.fs();
    EXPECT_NEAR(out.phase[9][0], std::fmod(0.25 + 10 * dt, 1.0), 1e-5);
    const float last = out.phase[511][0];
    osc.run(1);
    EXPECT_EQ(out.phaseValue[0], last);
}

// Controls across their range and far beyond keep every output finite and bounded.
TEST(VCO4Node, AnyControlValueGivesFiniteBoundedOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float extremes[] = { -1e30f, 1e30f, -inf, inf, nan, 0.0f, 1.0f, -1.0f, 1e-30f };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> wide(-10.0f, 10.0f);
    std::uniform_int_distribution<int> pick(0, 11);
    auto value = [&] {
        const int k = pick(rng);
        return k < 9 ? extremes[k] : wide(rng);
    };

    Oscillator osc(44100.0f, allInputs);
    for (int block = 0; block < 400; ++block)
    {
        for (int input : allInputs)
            osc.rig.set(input, Vec4(value(), value(), value(), value()));
        if (block % 3 == 0)
            osc.rig.set(VCO4Node::wave, static_cast<float>(1 + block % 5));
        if (block % 4 == 0)
            osc.rig.set(VCO4Node::in, Vec4(wide(rng), wide(rng), wide(rng), wide(rng)));
        const auto out = osc.run(1);
        for (const Vec4& v : out)
            for (int lane = 0; lane < 4; ++lane)
                ASSERT_TRUE(std::isfinite(v[lane]) && std::fabs(v[lane]) <= 1.44f)
                    << "block " << block << " lane " << lane << " value " << v[lane];
    }
}

TEST(VCO4Node, ProcessAllocatesNothing)
{
    Oscillator osc(44100.0f, allInputs);
    osc.rig.set(VCO4Node::in, 3.0f);
    osc.rig.set(VCO4Node::syncEnabled, 1.0f);
    osc.run(1);
    const size_t allocations = allocationsWhileRendering(osc.rig.engine, 0, 20, fullBlocks, [&](int block) {
        osc.rig.set(VCO4Node::wave, static_cast<float>(1 + block % 5));
        osc.rig.set(VCO4Node::sync, block % 2 == 0 ? 1.0f : -1.0f);
    });
    EXPECT_EQ(allocations, 0u);
}

// The class's drift generator advances once per frame whatever the host block: with the same
// start, every block size renders the same drifting oscillator.
TEST(VCO4Node, DriftIsTheSameAtEveryHostBlockSize)
{
    const auto take = [](int hostBlock) {
        zelk::restartSharedGeneratorsForTesting();
        Oscillator osc;
        osc.node().driftDepth = 0.05f; // far more than the default, so a different draw shows
        osc.rig.set(VCO4Node::in, Vec4(4.0f, 4.5f, 5.0f, 5.5f));
        return osc.rig.lanes(VCO4Node::out, 16384, hostBlock);
    };
    const std::vector<Vec4> reference = take(256);
    for (int hostBlock : { 1, 64, 100, 1000 })
    {
        const std::vector<Vec4> other = take(hostBlock);
        ASSERT_EQ(other.size(), reference.size());
        double largest = 0.0;
        for (size_t i = 0; i < reference.size(); ++i)
            for (int lane = 0; lane < 4; ++lane)
                largest = std::max(largest, static_cast<double>(std::fabs(other[i][lane] - reference[i][lane])));
        EXPECT_LT(largest, 1e-6) << "host block " << hostBlock;
    }
    // Another start of the generator gives another take.
    zelk::restartSharedGeneratorsForTesting();
    (void) zelk::sharedGenerator(zelk::SharedGenerator::vco4Node).next();
    Oscillator shifted;
    shifted.node().driftDepth = 0.05f;
    shifted.rig.set(VCO4Node::in, Vec4(4.0f, 4.5f, 5.0f, 5.5f));
    const std::vector<Vec4> moved = shifted.rig.lanes(VCO4Node::out, 16384, 256);
    double difference = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
        difference = std::max(difference, static_cast<double>(std::fabs(moved[i][0] - reference[i][0])));
    EXPECT_GT(difference, 1e-3);
}

// Two draws of the class generator per internal frame (one for each drift source), plus the
// two that start a node's drift, at any host block: the generator ends where that many
// draws of its definition leave it.
TEST(VCO4Node, EachFrameTakesTwoDrawsOfTheClassGenerator)
{
    for (int hostBlock : { 1, 100, 256 })
    {
        zelk::restartSharedGeneratorsForTesting();
        Oscillator osc;
        osc.node().driftDepth = 0.05f;
        osc.rig.set(VCO4Node::in, Vec4(4.0f, 4.5f, 5.0f, 5.5f));
        int frames = 0;
        std::vector<float> out(2 * static_cast<size_t>(hostBlock));
        while (frames < 12000) // past a few wraps of the fast drift source
            osc.rig.engine.renderHostBlock(out.data(), hostBlock, {},
                                           [&](int) { frames += osc.rig.engine.graph.dspGlobals.blockFrames; });

        uint32_t s[4];
        for (int lane = 0; lane < 4; ++lane)
            s[lane] = zelk::SharedLaneRandom::initialLanes[lane];
        for (int draw = 0; draw < 2 + 2 * frames + 1; ++draw)
            for (uint32_t& lane : s)
                lane = lane * 1103515245u + 12345u;
        const Vec4 next = zelk::sharedGenerator(zelk::SharedGenerator::vco4Node).next();
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(next[lane], static_cast<float>(static_cast<int32_t>(s[lane])) * 4.656613e-10f)
                << "host block " << hostBlock << " lane " << lane;
    }
}
