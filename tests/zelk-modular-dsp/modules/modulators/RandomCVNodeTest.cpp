/*
 * Checks the random modulator's modes: 0 holds a random value for one cycle, 1 draws new noise per
 * frame, 2 follows a folded sum of three sines, and other numbers glide to zero. RandomRig drives
 * the inputs and can leave the slew input unwired. Mode 2 is predictable, so it is compared frame
 * by frame with smoothTarget; the random modes are judged by change counts, mean and neighbour
 * correlation. Output and phase carry on between captures in a rig, so tests that compare against
 * a phase counted from 0 use their first capture.
 */
#include "modules/modulators/RandomCVNode.h"

#include "Platform/Random.h"
#include "support/ModuleRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace testsupport;
using zelk::RandomCVNode;

namespace
{
// The free-rate control that gives `hz`.
float controlForHz(double hz)
{
    // Inverse of the curve 0.05 + 49.895905 * v^6.265364; 1 Hz needs a control of about 0.531 and
    // 20 Hz about 0.864. A rate below 0.05 would put a negative base under a fractional exponent
    // and give NaN.
    return static_cast<float>(std::pow((hz - 0.05) / 49.895905, 1.0 / 6.265364));
}

// The per-frame smoother coefficient of a rate given at 44.1 kHz x 4, at internal rate fs.
double smootherCoefficient(double rate, double fs)
{
    // Keeps the smoothing time the same in seconds. At fs = 176400 the result is the given rate
    // itself; at 384000 a rate of 1e-4 becomes about 4.6e-5, a smaller step taken more often. The
    // rate must stay below 1 to avoid a division by 0.
    const double k = rate * 176400.0 / (1.0 - rate);
    return k / (k + fs);
}

// Reference for mode 2. The weights add up to 3.2 + 1.2 + 1.9 = 6.3, so after the factor 0.2 and
// the absolute value the result lies between 0 and 1.26. Phase 0 gives exactly 0.
double smoothTarget(double phase)
{
    return std::fabs(0.2 * (-3.2 * std::sin(-1.3 * phase) - 1.2 * std::sin(-4.621079108380377 * phase)
                            + 1.9 * std::sin(2.199114857512855 * phase)));
}

struct RandomRig : ModuleRig
{
    // With wireSlew false the slew port is missing from the list of driven inputs and stays
    // unconnected, which UnconnectedSlewMeansNoSlew needs.
    explicit RandomRig(float hostRate = 44100.0f, bool wireSlew = true)
        : ModuleRig([](TestGraph& g) { return new RandomCVNode(&g, 0); },
                    wireSlew ? std::vector<int> { RandomCVNode::freqPort, RandomCVNode::slewPort, RandomCVNode::syncEnablePort,
                                                  RandomCVNode::typePort, RandomCVNode::controlPort }
                             : std::vector<int> { RandomCVNode::freqPort, RandomCVNode::syncEnablePort, RandomCVNode::typePort,
                                                  RandomCVNode::controlPort },
                    hostRate)
    {
    }

    RandomCVNode& random() { return node<RandomCVNode>(); }
    std::vector<float> output(int frames) { return capture(RandomCVNode::outputPort, frames); }
};

// Correlation of neighbouring frames: near 0 for independent draws, towards 1 for a slowly moving
// signal. A constant signal has no variance and would divide 0 by 0.
double lagOneCorrelation(const std::vector<float>& x)
{
    const double m = mean(x);
    double num = 0.0, den = 0.0;
    for (size_t k = 1; k < x.size(); ++k)
        num += (x[k] - m) * (x[k - 1] - m);
    for (float v : x)
        den += (v - m) * (v - m);
    return num / den;
}
} // namespace

TEST(RandomCVNode, SteppedModeHoldsEachValueForOneCycle)
{
    RandomRig rig;
    rig.set(RandomCVNode::typePort, 0.0f);
    rig.set(RandomCVNode::freqPort, controlForHz(1.0));
    const int fs = static_cast<int>(rig.fs());
    // The changes are due after about one, two and three seconds. The extra 1000 frames leave room
    // for the third to come slightly late without letting a fourth in.
    const auto out = rig.output(3 * fs + 1000);
    std::vector<int> changes;
    for (size_t k = 1; k < out.size(); ++k)
        if (out[k] != out[k - 1])
            changes.push_back(static_cast<int>(k));
    ASSERT_EQ(changes.size(), 3u);
    // One second apart (the accumulator's pass through single precision stretches it a
    // little once it exceeds 2^24).
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i] - changes[i - 1], fs, 0.0025 * fs);
    for (float v : out)
        ASSERT_TRUE(v >= 0.0f && v < 1.0f);
    EXPECT_NEAR(rig.random().lastRate, 1.0f, 1e-4f);
}

TEST(RandomCVNode, SlewGlidesWithTheSlowCoefficientAtEveryRate)
{
    for (float hostRate : { 44100.0f, 96000.0f })
    {
        RandomRig rig(hostRate);
        rig.set(RandomCVNode::typePort, 0.0f);
        rig.set(RandomCVNode::freqPort, controlForHz(20.0));
        rig.set(RandomCVNode::slewPort, 1.0f);
        const int cycle = static_cast<int>(rig.fs() / 20.0);
        const auto out = rig.output(cycle * 2);
        // Inside each held step the output approaches the held value geometrically.
        const double a = smootherCoefficient(1e-4, rig.fs());
        // Rises over m frames shrink by (1 - a)^m (long spans keep float rounding out).
        const int m = 400;
        int checked = 0;
        // Starts at m and stops m frames before the end, because both k - m and k + m are read.
        for (int k = m; k + m < static_cast<int>(out.size()); k += 50)
        {
            // Windows that reach across a step would mix two different targets, so k keeps m
            // frames plus a margin of 10 away from either end of its cycle.
            const int inCycle = k % cycle;
            if (inCycle < m + 10 || inCycle > cycle - m - 10)
                continue;
            const double d0 = out[k] - out[k - m], d1 = out[k + m] - out[k];
            // When the output has nearly arrived, both differences are mostly rounding and their
            // ratio means nothing.
            if (std::fabs(d0) < 1e-3)
                continue;
            ++checked;
            // The distance to the target shrinks by (1 - a) per frame, so two successive rises
            // over m frames have the ratio (1 - a)^m. For a = 1e-4 and m = 400 that is about
            // 0.961.
            ASSERT_NEAR(d1 / d0, std::pow(1.0 - a, m), 2e-3) << hostRate << " " << k;
        }
        // Guards against passing with all windows skipped, for instance when the output does not
        // move.
        EXPECT_GT(checked, 100) << hostRate;
    }
}

TEST(RandomCVNode, NoiseModeDrawsNewEqualLanesEveryFrame)
{
    RandomRig rig;
    rig.set(RandomCVNode::typePort, 1.0f);
    const auto lanes = rig.lanes(RandomCVNode::outputPort, 20000);
    const auto out = lane(lanes, 0);
    for (const Vec4& v : lanes)
        for (int l = 1; l < 4; ++l)
            ASSERT_EQ(v[l], v[0]);
    for (float v : out)
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
    std::set<float> distinct(out.begin(), out.end());
    // A few of the 20000 draws may coincide in single precision, so not all have to be distinct.
    EXPECT_GT(distinct.size(), 19900u);
    EXPECT_NEAR(mean(out), 0.5, 0.01);         // |uniform in [-1, 1)|
    // For independent draws this estimate scatters by about 1 / sqrt(20000) = 0.007, so 0.03 is a
    // bit more than four times that.
    EXPECT_LT(std::fabs(lagOneCorrelation(out)), 0.03);

    // With slew each frame moves half way to its draw: strongly correlated neighbours.
    rig.set(RandomCVNode::slewPort, 1.0f);
    rig.skip(512);
    // Moving half way per frame gives a theoretical neighbour correlation of 0.5, far from both
    // this limit and the unslewed result.
    EXPECT_GT(lagOneCorrelation(rig.output(20000)), 0.1);
}

TEST(RandomCVNode, SmoothModeFollowsThreeSinesFoldedTo0To1point26)
{
    RandomRig rig;
    rig.set(RandomCVNode::typePort, 2.0f);
    rig.set(RandomCVNode::freqPort, 0.8f);
    const double rate = 0.05 + 49.895905 * std::pow(0.8, 6.265364);
    const double fs = rig.fs();
    const auto out = rig.output(static_cast<int>(fs) * 2);
    double top = 0.0;
    for (size_t k = 0; k < out.size(); ++k)
    {
        // The phase advances before the value is computed, so frame 0 already carries one
        // increment; hence k + 1.
        const double phase = static_cast<double>(k + 1) * rate / fs; // grows by the rate each second
        ASSERT_NEAR(out[k], smoothTarget(phase), 2e-5) << k;
        ASSERT_GE(out[k], 0.0f);
        ASSERT_LE(out[k], 1.26f);
        top = std::max(top, static_cast<double>(out[k]));
    }
    // Rules out an output that merely stays near 0.
    EXPECT_GT(top, 0.5);
}

TEST(RandomCVNode, SmoothModeFollowsARateModulatedPerFrame)
{
    RandomRig rig;
    rig.set(RandomCVNode::typePort, 2.0f);
    // The control swings between 0.1 and 0.9, and through the steep curve the rate changes
    // strongly within a block.
    rig.input(RandomCVNode::freqPort).setFunction([](long f) { return Vec4(0.5f + 0.4f * std::sin(0.0007f * static_cast<float>(f))); });
    const double fs = rig.fs();
    const auto out = rig.output(100000);
    double phase = 0.0;
    for (size_t k = 0; k < out.size(); ++k)
    {
        // Uses the same single-precision expression as the input function, so the reference
        // integrates exactly the control values that the node receives.
        const double v = 0.5f + 0.4f * std::sin(0.0007f * static_cast<float>(k));
        // Added before the comparison, in line with the node advancing first.
        phase += (0.05 + 49.895905 * std::pow(v, 6.265364)) / fs;
        ASSERT_NEAR(out[k], smoothTarget(phase), 5e-5) << k;
    }
}

TEST(RandomCVNode, SyncAtRateControl0FollowsEightBars)
{
    RandomRig rig;
    rig.engine.graph.tempo = 120.0f;
    rig.set(RandomCVNode::typePort, 2.0f);
    rig.set(RandomCVNode::syncEnablePort, 1.0f);
    rig.set(RandomCVNode::freqPort, 0.0f);
    const double fs = rig.fs();
    const auto out = rig.output(static_cast<int>(fs));
    // Eight bars are 32 beats, or 16 seconds at 120 BPM, which gives the 0.0625 Hz used here. The
    // signal moves so slowly that a check at intervals of 97 frames is enough.
    for (size_t k = 0; k < out.size(); k += 97)
        ASSERT_NEAR(out[k], smoothTarget(static_cast<double>(k + 1) * 0.0625 / fs), 2e-5) << k;
    EXPECT_FLOAT_EQ(rig.random().lastRate, 0.0625f);
    EXPECT_EQ(rig.random().syncFlag, 1);
    EXPECT_FLOAT_EQ(rig.random().sync.bpm.getTempo(), 120.0f);

    // Sample and hold at a tempo where "8 Bars" lasts half a second.
    rig.engine.graph.tempo = 3840.0f;
    rig.set(RandomCVNode::typePort, 0.0f);
    const auto held = rig.output(static_cast<int>(fs) * 2);
    int changes = 0;
    for (size_t k = 1; k < held.size(); ++k)
        changes += held[k] != held[k - 1] ? 1 : 0;
    EXPECT_NEAR(changes, 4, 1);
}

TEST(RandomCVNode, UnconnectedSlewMeansNoSlew)
{
    RandomRig rig(44100.0f, false);
    rig.set(RandomCVNode::typePort, 1.0f);
    // Writes full slew straight into the port's buffer without connecting it. If the node used
    // this value, neighbouring frames would correlate at about 0.5.
    rig.engine.graph.getPort(RandomCVNode::slewPort).main[0] = Vec4(1.0f);
    EXPECT_LT(std::fabs(lagOneCorrelation(rig.output(20000))), 0.03);
}

TEST(RandomCVNode, UnknownModesGlideToZero)
{
    RandomRig rig;
    // Noise first, so that there is a non-zero output to fall from. Without slew the drop to 0
    // must be complete from the first frame.
    rig.set(RandomCVNode::typePort, 1.0f);
    rig.skip(1024);
    rig.set(RandomCVNode::typePort, 7.0f);
    for (float v : rig.output(512))
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(rig.random().mode.load(), 7);

    // Now with slow slew: a held value is approached for 20 blocks, then a negative mode number
    // makes the output sink gradually. With a coefficient of 1e-4, 20480 frames leave about 13
    // percent, well under the half demanded at the end.
    rig.set(RandomCVNode::typePort, 0.0f);
    rig.set(RandomCVNode::slewPort, 1.0f);
    rig.skip(512 * 20);
    rig.set(RandomCVNode::typePort, -3.0f);
    const auto out = rig.output(512 * 40);
    EXPECT_GT(out.front(), out[5000]);
    EXPECT_GT(out[5000], out.back());
    EXPECT_LT(out.back(), 0.5f * out.front() + 1e-6f);
}

TEST(RandomCVNode, FixedSeedsReproduceTheNoise)
{
    auto render = [] {
        // The fixed sequence is only in force while the rig is built. Equal renders afterwards
        // show that the node takes its seed at construction, and clearing the sequence keeps it
        // from reaching rigs built later.
        platform::setRandomSeedSequence(42u);
        RandomRig rig;
        platform::setRandomSeedSequence(std::nullopt);
        rig.set(RandomCVNode::typePort, 1.0f);
        return rig.output(4096);
    };
    const auto a = render(), b = render();
    EXPECT_EQ(a, b);

    RandomRig other; // a fresh system seed
    other.set(RandomCVNode::typePort, 1.0f);
    EXPECT_NE(other.output(4096), a);
}

TEST(RandomCVNode, PublishesTheFirstValueOfEachBlock)
{
    RandomRig rig;
    rig.set(RandomCVNode::typePort, 2.0f);
    rig.set(RandomCVNode::freqPort, 1.0f);
    std::vector<float> out(2 * 128);
    for (int block = 0; block < 8; ++block)
    {
        rig.engine.renderHostBlock(out.data(), 128);
        // Unlike the LFO's published value, which is the last frame of a block, this one is the
        // first.
        EXPECT_EQ(rig.random().publishedValue(), rig.engine.graph.getPort(RandomCVNode::outputPort).main[0][0]);
    }
    EXPECT_GT(rig.random().publishedValue(), 0.0f);
}

TEST(RandomCVNode, ControlSweepStaysFiniteAndBounded)
{
    RandomRig rig;
    int combination = 0;
    // 2.9 has to behave as mode 2, while -1, 3 and 1e9 are unknown modes.
    for (float type : { -1.0f, 0.0f, 1.0f, 2.0f, 2.9f, 3.0f, 1e9f })
        for (float v : sweepValues())
        {
            ++combination;
            const auto& values = sweepValues();
            rig.set(RandomCVNode::typePort, type);
            rig.set(RandomCVNode::freqPort, v);
            rig.set(RandomCVNode::slewPort, values[static_cast<size_t>(combination * 3) % values.size()]);
            rig.set(RandomCVNode::syncEnablePort, combination % 2 == 0 ? 1.0f : 0.0f);
            rig.set(RandomCVNode::controlPort, values[static_cast<size_t>(combination * 5) % values.size()]);
            const auto out = rig.lanes(RandomCVNode::outputPort, 512);
            ASSERT_TRUE(allFinite(out)) << type << " " << v;
            // 1.26 is the ceiling of mode 2; the random modes stay within 1.
            for (const Vec4& x : out)
                for (int l = 0; l < 4; ++l)
                    ASSERT_TRUE(x[l] >= 0.0f && x[l] <= 1.26f) << type << " " << v << " " << x[l];
        }
}

TEST(RandomCVNode, RendersWithoutAllocating)
{
    for (float type : { 0.0f, 1.0f, 2.0f })
    {
        RandomRig rig;
        rig.set(RandomCVNode::typePort, type);
        rig.set(RandomCVNode::slewPort, 1.0f);
        // A control that changes within the block makes the per-frame rate computation part of
        // what is counted.
        rig.input(RandomCVNode::freqPort).setFunction([](long frame) { return Vec4(static_cast<float>(frame % 512) / 512.0f); });
        EXPECT_EQ(allocationsWhileRendering(rig.engine, 128, 16, mixedBlocks), 0u) << type;
    }
}
