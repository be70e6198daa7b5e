/*
 * Checks the LFO by rendering it inside a small test graph and comparing captured frames with
 * closed-form waveforms and rates. LfoRig wires sources to the node's inputs and adds a second
 * gate source plus the switch that can route it away. Tests write controls, usually render some
 * frames so that the node has taken them over, then capture output or read the node's published
 * fields. The phase runs on from one capture to the next within a rig, so a test that needs a
 * known phase first holds the gate low, then raises it and captures from there. frequencyOf
 * packages that sequence and measures the ramp, which is why it needs shape 2.
 */
#include "modules/modulators/LFOShapeNode.h"

#include "support/ModuleRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace testsupport;
using zelk::LFOShapeNode;

namespace
{
constexpr int gatePort = ModuleRig::firstFreePort; // stands in for the synth node's gate output
constexpr int gateSwitchNode = ModuleRig::firstFreeNode; // the gate-routing toggle
// gatePort + 1 is handed to the node as well, so the switch takes the port after that.
constexpr int gateSwitchPort = ModuleRig::firstFreePort + 2;

// Reference curve from rate control to Hz. Control 0 gives 0.05, 0.5 about 0.70 and 1 gives
// 49.945905, so the upper limit of 50 only acts on controls above 1. Negative controls are raised
// to 0 first because a negative base with a fractional exponent would give NaN.
double expectedFreeRate(double v)
{
    return std::clamp(0.05 + 49.895905 * std::pow(std::max(v, 0.0), 6.265364), 0.05, 50.0);
}

// Frequency of a rising ramp: its rise per frame times the rate, over frames without a wrap.
double rampFrequency(const std::vector<float>& ramp, double fs)
{
    // Falling steps are taken as wraps and left out: 0.8, 0.9, 0.0, 0.1 yields two rises of 0.1.
    // Equal neighbours count as a rise of 0, which matters for slow ramps whose increment can
    // vanish in single precision; dropping them would make the mean too high.
    std::vector<double> rises;
    for (size_t k = 1; k < ramp.size(); ++k)
        if (ramp[k] >= ramp[k - 1])
            rises.push_back(static_cast<double>(ramp[k]) - ramp[k - 1]);
    double sum = 0.0;
    for (double r : rises)
        sum += r;
    return rises.empty() ? 0.0 : sum / static_cast<double>(rises.size()) * fs;
}

// Test graph around one LFOShapeNode. The first lambda creates the node, the list names the inputs
// that tests drive with set(), and the last lambda adds what the node looks up elsewhere in the
// graph: the gate source and its routing switch.
struct LfoRig : ModuleRig
{
    explicit LfoRig(float hostRate = 44100.0f)
        : ModuleRig([](TestGraph& g) { return new LFOShapeNode(&g, 0, gatePort, gatePort + 1, gateSwitchNode); },
                    { LFOShapeNode::shapePort, LFOShapeNode::freqPort, LFOShapeNode::phasePort, LFOShapeNode::syncPort,
                      LFOShapeNode::gateEnablePort, LFOShapeNode::gateInPort, LFOShapeNode::controlPort },
                    hostRate,
                    [](TestGraph& g) {
                        // gateSwitchNode itself belongs to the switch below, so the source uses
                        // the next node number.
                        addSource(g, "gate", gateSwitchNode + 1, gatePort);
                        // Starts at 0, which leaves the synth gate in effect.
                        // SynthGateResetsUnlessRoutedAway finds this parameter again by its name,
                        // so the two strings must stay equal.
                        g.addTParam("controlsto0_envelopes_t", gateSwitchNode, gateSwitchPort, 0.0f, 0, 0, 0, {});
                    }),
          gate(&input(gatePort))
    {
    }

    LFOShapeNode& lfo() { return node<LFOShapeNode>(); }
    std::vector<float> output(int frames) { return capture(LFOShapeNode::outputPort, frames); }

    // Refers to the source on gatePort. It is fetched after the base class is built, because that
    // source is only added during the base's construction.
    SourceNode* gate;
};

// Restarts the cycle with a key reset, then measures the ramp from there (from phase 0 the
// accumulator stays exact for a long time: above 2^24 it loses its lowest bits).
double frequencyOf(LfoRig& rig, int frames)
{
    // Leaves key reset enabled and the gate high when it returns, which callers inherit.
    rig.set(LFOShapeNode::gateEnablePort, 1.0f);
    // The low gate must be rendered before the high one. A previous call left the gate at 1, and
    // without these frames at 0 there would be no rising edge and so no restart.
    rig.set(LFOShapeNode::gateInPort, 0.0f);
    rig.skip(512);
    rig.set(LFOShapeNode::gateInPort, 1.0f);
    return rampFrequency(rig.output(frames), rig.fs());
}
} // namespace

TEST(LFOShapeNode, FreeRatesOverTheRange)
{
    LfoRig rig;
    rig.set(LFOShapeNode::shapePort, 2.0f); // ramp up
    for (float v : { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.9f, 1.0f })
    {
        rig.set(LFOShapeNode::freqPort, v);
        rig.skip(512);
        // The allowance has two parts: 0.1 percent of the rate, and one step of the increment
        // converted to Hz. At 0.05 Hz the relative part is only 0.00005 Hz, so the step size
        // decides there.
        const double expected = expectedFreeRate(v);
        // The phase increment is a whole number of 2^-28 cycles per frame.
        EXPECT_NEAR(frequencyOf(rig, 8192), expected, 1e-3 * expected + rig.fs() / 268435456.0) << v;
        // lastRate is the rate before it is turned into an increment, so it needs no allowance for
        // the step size and can be held to a tighter bound.
        EXPECT_NEAR(rig.lfo().lastRate, expected, 1e-4 * expected) << v;
    }
}

TEST(LFOShapeNode, SineAtFullRateCrossesAt49point95Hz)
{
    LfoRig rig;
    rig.set(LFOShapeNode::shapePort, 0.0f);
    rig.set(LFOShapeNode::freqPort, 1.0f);
    // One second holds almost 50 cycles, enough for the extremes checked below to come very close
    // to 1 and 0.
    const auto out = rig.output(static_cast<int>(rig.fs()));
    EXPECT_NEAR(zeroCrossingFrequency(out, rig.fs()), 49.945905, 0.01);
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 1.0, 1e-3);
    EXPECT_NEAR(*std::min_element(out.begin(), out.end()), 0.0, 1e-3);
}

TEST(LFOShapeNode, EveryTempoDivisionAt120Bpm)
{
    // Cycle lengths in quarter-note beats, from fastest to slowest. At 120 BPM a beat lasts half a
    // second, so entry 0 (1/16 beat) is 32 Hz, entry 12 (one beat) 2 Hz and entry 20 (32 beats)
    // 0.0625 Hz.
    const double beats[21] = { 1.0 / 16, 1.0 / 12, 3.0 / 32, 1.0 / 8, 1.0 / 6, 3.0 / 16, 1.0 / 4,
                               1.0 / 3,  3.0 / 8,  1.0 / 2,  2.0 / 3, 3.0 / 4, 1.0,      4.0 / 3,
                               1.5,      2.0,      3.0,      4.0,     8.0,     16.0,     32.0 };
    LfoRig rig;
    rig.engine.graph.tempo = 120.0f;
    rig.set(LFOShapeNode::shapePort, 2.0f);
    rig.set(LFOShapeNode::syncPort, 1.0f);
    for (int i = 0; i < 21; ++i)
    {
        // The control runs against the table: high values select short divisions. The half step
        // puts the value in the middle of its interval, away from rounding at the edges: i = 0
        // gives 0.975 and i = 12 gives 0.375. For i = 20 it is -0.025, so a slightly negative
        // control must still select the slowest division.
        rig.set(LFOShapeNode::freqPort, 1.0f - (static_cast<float>(i) + 0.5f) / 20.0f);
        rig.skip(512);
        const double expected = 120.0 / (60.0 * beats[i]);
        EXPECT_NEAR(frequencyOf(rig, 4096), expected, 1e-3 * expected + rig.fs() / 268435456.0) << i;
    }
    EXPECT_EQ(rig.lfo().syncFlag, 1);
    EXPECT_FLOAT_EQ(rig.lfo().sync.bpm.getTempo(), 120.0f);

    // The ends of the control: "1/64" is 32 Hz, "8 Bars" 1/16 Hz.
    rig.set(LFOShapeNode::freqPort, 1.0f);
    rig.skip(512);
    EXPECT_FLOAT_EQ(rig.lfo().lastRate, 32.0f);
    rig.set(LFOShapeNode::freqPort, 0.0f);
    rig.skip(512);
    EXPECT_FLOAT_EQ(rig.lfo().lastRate, 0.0625f);

    // A stopped or missing host tempo practically stops a synced LFO instead of dividing by 0.
    rig.engine.graph.tempo = 0.0f;
    rig.skip(512);
    EXPECT_NEAR(rig.lfo().lastRate, 0.05f, 1e-6f); // held at the 0.05 Hz floor
}

TEST(LFOShapeNode, SixShapesAndOutputRange)
{
    LfoRig rig;
    rig.set(LFOShapeNode::freqPort, 0.7f);
    const double f = expectedFreeRate(0.7);
    const double fs = rig.fs();
    for (int shape = 0; shape <= 5; ++shape)
    {
        // Adding 0.6 separates truncation from rounding: 2.6 has to select shape 2, while rounding
        // would select 3.
        rig.set(LFOShapeNode::shapePort, static_cast<float>(shape) + 0.6f); // truncated
        // Restarting for each shape makes frame k sit at phase k * f / fs, which the reference
        // values below depend on.
        rig.set(LFOShapeNode::gateEnablePort, 1.0f);
        rig.set(LFOShapeNode::gateInPort, 0.0f);
        rig.skip(512);
        rig.set(LFOShapeNode::gateInPort, 1.0f); // restart at phase 0
        const auto lanes = rig.lanes(LFOShapeNode::outputPort, 16384);
        const auto out = lane(lanes, 0);
        for (size_t k = 0; k < out.size(); ++k)
        {
            ASSERT_TRUE(out[k] >= 0.0f && out[k] <= 1.0f) << shape << " " << k;
            for (int l = 1; l < 4; ++l)
                ASSERT_EQ(lanes[k][l], out[k]);
            const double p = std::fmod(static_cast<double>(k) * f / fs, 1.0);
            // A negative value means that no exact prediction exists for this frame, and the
            // comparison is skipped. This applies to shape 5 and to shape 4 close to its edges.
            double expected = -1.0;
            switch (shape)
            {
                // Starts at the minimum: phase 0 gives 0, 0.25 gives 0.5 and 0.5 gives 1.
                case 0: expected = 0.5 - 0.5 * std::cos(2.0 * M_PI * p); break;
                case 1: expected = p < 0.5 ? 2.0 * p : 2.0 - 2.0 * p; break;
                case 2: expected = p; break;
                case 3: expected = 1.0 - p; break;
                // Within a thousandth of a cycle of an edge, rounding may put a frame on either
                // side, so those frames are only checked for being exactly 0 or 1.
                case 4:
                    if (std::fabs(p - 0.5) > 1e-3 && p > 1e-3 && p < 1.0 - 1e-3)
                        expected = p < 0.5 ? 1.0 : 0.0;
                    break;
                default: break;
            }
            if (expected >= 0.0)
            {
                ASSERT_NEAR(out[k], expected, 3e-3) << "shape " << shape << " frame " << k;
            }
        }
        if (shape == 4)
        {
            // Exactly 1 for the first half cycle and 0 for the second.
            for (float v : out)
                ASSERT_TRUE(v == 0.0f || v == 1.0f);
        }
        if (shape == 5)
        {
            // Held between wraps: one value per cycle.
            int changes = 0;
            for (size_t k = 1; k < out.size(); ++k)
                changes += out[k] != out[k - 1] ? 1 : 0;
            // The capture need not hold a whole number of cycles, so the count may miss the
            // average by one or so.
            EXPECT_NEAR(changes, static_cast<double>(out.size()) * f / fs, 1.5);
        }
    }
    // A shape outside 0 ... 5 repeats the last output.
    rig.set(LFOShapeNode::shapePort, 2.0f);
    // A ramp is still moving here, so a repeated value can only come from the unknown shape
    // holding it.
    const float held = rig.output(512).back();
    rig.set(LFOShapeNode::shapePort, 9.0f);
    for (float v : rig.output(1024))
        ASSERT_EQ(v, held);
}

TEST(LFOShapeNode, KeyResetRestartsThePhaseOnlyOnARisingExactGate)
{
    LfoRig rig;
    rig.set(LFOShapeNode::shapePort, 0.0f); // sine: phase 0 is its minimum
    rig.set(LFOShapeNode::freqPort, 0.5f);
    rig.set(LFOShapeNode::gateEnablePort, 1.0f);
    rig.set(LFOShapeNode::gateInPort, 0.0f);
    // Moves well away from phase 0, since a restart would be invisible if the sine were still at
    // its minimum.
    rig.skip(512 * 40);
    ASSERT_GT(rig.output(512)[0], 0.01f); // somewhere in the cycle
    rig.set(LFOShapeNode::gateInPort, 1.0f);
    const auto block = rig.output(512);
    EXPECT_FLOAT_EQ(block[0], 0.0f);
    EXPECT_GT(block[511], 0.0f);

    // On a ramp: a restart is a jump to exactly 0, anything else continues the rise.
    rig.set(LFOShapeNode::shapePort, 2.0f);
    // Runs with the gate low, notes the last ramp value, applies the gate level and looks at the
    // very next frame. The low phase makes any level above 0 a fresh rise. At about 0.7 Hz the
    // calls together are much shorter than a cycle, so a natural wrap cannot be mistaken for a
    // restart.
    auto restarts = [&](float gateEnable, float gate) {
        rig.set(LFOShapeNode::gateInPort, 0.0f);
        rig.set(LFOShapeNode::gateEnablePort, gateEnable);
        rig.skip(512 * 4);
        const float before = rig.output(512).back();
        rig.set(LFOShapeNode::gateInPort, gate);
        const float first = rig.output(512)[0];
        EXPECT_TRUE(first == 0.0f || first > before) << first << " after " << before;
        return first == 0.0f;
    };
    EXPECT_TRUE(restarts(1.0f, 1.0f));
    EXPECT_FALSE(restarts(1.0f, 0.5f)); // not a key press
    EXPECT_FALSE(restarts(0.0f, 1.0f)); // key reset off
    // A held gate does not restart again.
    const float held = rig.output(512)[0];
    EXPECT_GT(held, 0.0f);
}

TEST(LFOShapeNode, SynthGateResetsUnlessRoutedAway)
{
    LfoRig rig;
    rig.set(LFOShapeNode::shapePort, 2.0f);
    rig.set(LFOShapeNode::freqPort, 0.5f);
    rig.set(LFOShapeNode::gateEnablePort, 1.0f);
    rig.skip(512 * 5);
    // This gate arrives on gatePort rather than gateInPort, but has to restart the phase in the
    // same way.
    rig.gate->set(1.0f); // the synth's gate opens
    EXPECT_FLOAT_EQ(rig.output(512)[0], 0.0f);

    // The gate has to fall and be rendered low first. Otherwise the second opening would not be a
    // rising edge, and the missing restart would say nothing about the switch.
    rig.gate->set(0.0f);
    rig.skip(512 * 5);
    rig.engine.graph.getParam("controlsto0_envelopes_t")->setValue(1.0f); // gate routed away
    rig.gate->set(1.0f);
    EXPECT_GT(rig.output(512)[0], 0.01f);
}

TEST(LFOShapeNode, PhaseInputShiftsTheWaveformPerFrame)
{
    // Both rigs start at the same phase with the same rate, so frame k of one can be compared
    // directly with frame k of the other.
    LfoRig a, b;
    for (LfoRig* rig : { &a, &b })
    {
        rig->set(LFOShapeNode::shapePort, 2.0f);
        rig->set(LFOShapeNode::freqPort, 0.6f);
    }
    // The offset changes at frames 500, 1000, 1500 and so on, which fall inside the 512-frame
    // blocks. A node that read the phase input once per block would fail at those points.
    b.input(LFOShapeNode::phasePort).setFunction([](long frame) { return Vec4(frame % 1000 < 500 ? 0.25f : 0.6f); });
    const auto plain = a.output(4000), shifted = b.output(4000);
    for (size_t k = 0; k < plain.size(); ++k)
    {
        const double offset = k % 1000 < 500 ? 0.25 : 0.6;
        const double expected = std::fmod(plain[k] + offset, 1.0);
        // Distance around the cycle: 0.999999 against 0.000001 differs by 0.999998 directly but
        // only by 0.000002 across the wrap, and must pass.
        const double d = std::fabs(shifted[k] - expected);
        ASSERT_LT(std::min(d, 1.0 - d), 1e-5) << k;
    }
}

TEST(LFOShapeNode, ControlInputAddsFiftyHertzPerUnitWithoutUpperLimit)
{
    LfoRig rig;
    rig.set(LFOShapeNode::shapePort, 2.0f);
    rig.set(LFOShapeNode::freqPort, 1.0f);
    struct Case
    {
        float control;
        double hz;
    };
    // The rate control alone gives 49.945905 Hz. A control of 1 adds 50 Hz, 4 adds 200 Hz and -0.5
    // takes away 25 Hz; -10 would lead to about -450 Hz and ends at the 0.05 Hz floor.
    for (const Case c : { Case { 1.0f, 99.945905 }, Case { 4.0f, 249.945905 }, Case { -0.5f, 24.945905 },
                          Case { -10.0f, 0.05 } })
    {
        rig.set(LFOShapeNode::controlPort, c.control);
        rig.skip(512);
        EXPECT_NEAR(rig.lfo().lastRate, c.hz, 1e-3) << c.control;
        EXPECT_NEAR(frequencyOf(rig, 4096), c.hz, 1e-3 * c.hz + rig.fs() / 268435456.0) << c.control;
    }
}

TEST(LFOShapeNode, HostTransportLocksThePhase)
{
    LfoRig rig;
    rig.engine.graph.tempo = 120.0f;
    rig.set(LFOShapeNode::shapePort, 0.0f);
    rig.set(LFOShapeNode::syncPort, 1.0f);
    rig.set(LFOShapeNode::freqPort, 0.4f); // "Quarter": one beat
    // Runs to some other phase first, so that the lock below has something to override.
    rig.skip(512 * 3 + 200);

    // What the processor does at the transport start, at 6.5 quarter notes.
    auto& stepper = rig.lfo().stepper;
    stepper.restart();
    // With a cycle of one beat only the fraction of the position counts: 6.5 beats are six whole
    // cycles and a half.
    stepper.lockToBeat(6.5f, static_cast<float>(zelk::bpmcalc::divisionBeats(zelk::bpmcalc::divisionIndex(0.4f))));
    const auto out = rig.output(512);
    EXPECT_NEAR(out[0], 1.0f, 1e-5f); // half a cycle: the sine's top
    // Then it runs on at 2 Hz: a quarter cycle later it is back at the middle.
    const int quarter = static_cast<int>(rig.fs() / 8.0f);
    const auto later = rig.output(quarter - 512);
    EXPECT_NEAR(later.back(), 0.5f, 5e-3f);
}

TEST(LFOShapeNode, ControlSweepStaysFiniteAndWithin0And1)
{
    LfoRig rig;
    // Jumps by 100000 cycles from frame to frame, between -300000 and 300000, so the phase has to
    // be folded back into a cycle for large offsets of both signs.
    rig.input(LFOShapeNode::phasePort).setFunction([](long frame) { return Vec4(static_cast<float>(frame % 7) * 1e5f - 3e5f); });
    int combination = 0;
    for (float shape : { -1.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 1e6f })
        for (float v : sweepValues())
        {
            // The counter drives the other controls at different strides: sync on each third pass,
            // the gate on each second, and the control input in steps of 7 through the sweep
            // values. This mixes the combinations while keeping a failure repeatable.
            ++combination;
            rig.set(LFOShapeNode::shapePort, shape);
            rig.set(LFOShapeNode::freqPort, v);
            rig.set(LFOShapeNode::syncPort, combination % 3 == 0 ? 1.0f : 0.0f);
            rig.set(LFOShapeNode::controlPort, sweepValues()[static_cast<size_t>(combination * 7) % sweepValues().size()]);
            rig.set(LFOShapeNode::gateInPort, combination % 2 == 0 ? 1.0f : 0.0f);
            rig.set(LFOShapeNode::gateEnablePort, 1.0f);
            const auto out = rig.lanes(LFOShapeNode::outputPort, 512);
            ASSERT_TRUE(allFinite(out)) << shape << " " << v;
            for (const Vec4& x : out)
                ASSERT_TRUE(x[0] >= 0.0f && x[0] <= 1.0f) << shape << " " << v;
        }
}

TEST(LFOShapeNode, SkipsWhileUnconnectedOnlyWhenAsked)
{
    LfoRig rig;
    rig.set(LFOShapeNode::shapePort, 2.0f);
    rig.set(LFOShapeNode::freqPort, 0.8f);
    rig.skip(1024);
    rig.lfo().skipWhenUnconnected = 1; // nothing reads its output here
    // At this rate a computed ramp would differ between the blocks, so equality shows that the
    // node left its old output in place.
    const auto out = rig.output(1024); // two blocks: the second repeats the first
    for (size_t k = 0; k < 512; ++k)
        ASSERT_EQ(out[k], out[k + 512]);
}

TEST(LFOShapeNode, RendersWithoutAllocating)
{
    // The rig is built and its controls are set before the counted call, so only the rendering
    // itself has to do without allocations.
    LfoRig rig;
    rig.set(LFOShapeNode::shapePort, 5.0f);
    rig.set(LFOShapeNode::freqPort, 0.9f);
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 128, 16, mixedBlocks), 0u);
}

TEST(LFOShapeNode, PublishesTheBlocksLastWaveformValue)
{
    LfoRig rig;
    for (float shape : { 0.0f, 2.0f, 4.0f })
    {
        rig.set(LFOShapeNode::shapePort, shape);
        rig.set(LFOShapeNode::freqPort, 0.7f);
        for (int blocks : { 1, 3, 16 })
        {
            // Whole engine blocks, so that the capture ends where the last block ends.
            const auto out = rig.output(blocks * rig.lfo().dsp->blockFrames);
            const int frames = blocks;
            EXPECT_EQ(rig.lfo().currentValue.load(), out.back()) << shape << " " << frames;
        }
    }
}
