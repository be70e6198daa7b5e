/*
 * Checks a stereo level meter by feeding its one input from a scripted source, rendering blocks
 * and reading back the values it publishes. Most expected levels are closed forms built on the
 * coefficients the meter itself reports, so the first test pins those coefficients to numbers and
 * the later ones rely on it. Meter state carries over from block to block, which makes the count
 * and order of renderBlocks calls part of each expected value.
 */
#include "modules/output/KSystemNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
struct MeterRig : ModuleRig
{
    MeterRig() : ModuleRig([](TestGraph& g) { return new zelk::KSystemNode(&g, 0); }, { zelk::KSystemNode::inPort }) {}

    SourceNode& source() { return input(zelk::KSystemNode::inPort); }
    zelk::KSystemNode& meter() { return node<zelk::KSystemNode>(); }
};
} // namespace

TEST(KSystemNode, CoefficientsAreAOnePoleAtOnePointSixHertzOfTheBlockRateAndAPeakDecay)
{
    MeterRig rig;
    // 1.6667 Hz times the block period, 512 frames at 176.4 kHz, is about 0.0048376; the
    // polynomial then gives 0.0048376 * (6.28319 - 0.08521) = 0.02998.
    const double x = 1.6667 * 512.0 / (44100.0 * 4.0);
    EXPECT_NEAR(rig.meter().rmsCoefficient(), x * (2.0 * M_PI + 17.7 * (x * x - x)), 1e-6);
    EXPECT_NEAR(rig.meter().rmsCoefficient(), 0.0299832, 1e-6);
    EXPECT_NEAR(rig.meter().peakDecay(), std::pow(0.998, 4.0), 1e-6);
}

TEST(KSystemNode, RmsOfEachSideIsSmoothedBlockByBlock)
{
    MeterRig rig;
    rig.source().set(Vec4(0.5f, -0.25f, 7.0f, 7.0f)); // lanes 2 and 3 are not metered
    const double c = rig.meter().rmsCoefficient();
    rig.renderBlocks(1);
    EXPECT_NEAR(rig.meter().rmsL.load(), c * 0.5, 1e-6);
    EXPECT_NEAR(rig.meter().rmsR.load(), c * 0.25, 1e-6);
    rig.renderBlocks(9);
    // Ten blocks in total from a start at 0: 0.5 * (1 - 0.97002^10) is about 0.131.
    EXPECT_NEAR(rig.meter().rmsL.load(), 0.5 * (1.0 - std::pow(1.0 - c, 10.0)), 1e-5);
    rig.renderBlocks(600);
    EXPECT_NEAR(rig.meter().rmsL.load(), 0.5, 1e-4);
    EXPECT_NEAR(rig.meter().rmsR.load(), 0.25, 1e-4);
}

// After a sound, silence lets the RMS fall block by block by the one-pole's step alone.
TEST(KSystemNode, RmsFallsThroughSilenceByTheOnePole)
{
    MeterRig rig;
    rig.source().play(std::vector<Vec4>(512 * 20, Vec4(0.5f, -0.25f, 0.0f, 0.0f)));
    rig.renderBlocks(20);
    const float left = rig.meter().rmsL.load(), right = rig.meter().rmsR.load();
    rig.renderBlocks(7); // zeros from here on
    const double fall = std::pow(1.0 - rig.meter().rmsCoefficient(), 7.0);
    EXPECT_NEAR(rig.meter().rmsL.load(), left * fall, 1e-6);
    EXPECT_NEAR(rig.meter().rmsR.load(), right * fall, 1e-6);
}

TEST(KSystemNode, PeaksHoldTheBlockMaximumAndDecay)
{
    MeterRig rig;
    std::vector<Vec4> frames(512);
    frames[100] = Vec4(-0.8f, 0.3f, 0.0f, 0.0f);
    rig.source().play(frames);
    rig.renderBlocks(1);
    EXPECT_FLOAT_EQ(rig.meter().peakL.load(), 0.8f);
    EXPECT_FLOAT_EQ(rig.meter().peakR.load(), 0.3f);
    rig.renderBlocks(10);
    // The decay starts with the block after the peak: ten steps of about 0.992 take 0.8 to 0.738.
    const double d = rig.meter().peakDecay();
    EXPECT_NEAR(rig.meter().peakL.load(), 0.8 * std::pow(d, 10.0), 1e-6);
    // A new, higher peak replaces the held one at once.
    rig.source().play(std::vector<Vec4>(512, Vec4(0.9f)));
    rig.renderBlocks(1);
    EXPECT_FLOAT_EQ(rig.meter().peakL.load(), 0.9f);
}

TEST(KSystemNode, NonFiniteAndHugeInputsLeaveTheMetersFinite)
{
    MeterRig rig;
    for (float x : { NAN, INFINITY, -INFINITY, 3e38f, -1e6f, 0.5f })
    {
        // The sequence fills one block and the second is silent, so a NaN kept in the smoothing
        // state would still show there. 3e38 is finite, but its square overflows a float.
        rig.source().play(std::vector<Vec4>(512, Vec4(x)));
        rig.renderBlocks(2);
        for (float v : { rig.meter().rmsL.load(), rig.meter().rmsR.load(), rig.meter().peakL.load(), rig.meter().peakR.load() })
            ASSERT_TRUE(std::isfinite(v)) << x;
    }
}

TEST(KSystemNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    MeterRig rig;
    rig.source().set(Vec4(0.5f));
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 512, 20, growingBlocks), 0u);
}
