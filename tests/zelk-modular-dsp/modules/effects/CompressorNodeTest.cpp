/*
 * Renders the compressor in a test graph and compares settled gains, time constants and output
 * lanes with closed-form values worked out in the tests. CompressorRig builds the node, wires its
 * seven inputs and starts it at a 0 dB threshold and fully wet; a test then sets ports and reads
 * frames back. Rendering advances one and the same node, so its smoothed gain carries over between
 * captures, and a test has to render long enough before it reads a steady value. Ports take linear
 * amplitudes, while the expected values are formed in dB.
 */
#include "modules/effects/CompressorNode.h"

#include "support/ModuleRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;
using zelk::CompressorNode;

namespace
{
// Here releasePort carries the dry/wet mix and attackPort the single time control from which both
// the attack and the release time follow, whatever the port names suggest.
struct CompressorRig : ModuleRig
{
    CompressorRig()
        : ModuleRig([](TestGraph& g) { return new CompressorNode(&g, 0); },
                    { CompressorNode::in0Port, CompressorNode::in1Port, CompressorNode::threshPort, CompressorNode::ratioPort,
                      CompressorNode::attackPort, CompressorNode::releasePort, CompressorNode::typePort })
    {
        set(CompressorNode::threshPort, 1.0f);
        set(CompressorNode::releasePort, 1.0f); // fully wet
    }

    CompressorNode& compressor() { return node<CompressorNode>(); }

    // Settles with constant inputs, then returns the steady output gain in dB of lane 0 of out0.
    double steadyGainDb(float level, int frames = 176400)
    {
        set(CompressorNode::in0Port, level);
        set(CompressorNode::in1Port, level);
        const auto out = capture(CompressorNode::out0Port, frames);
        // Only the last frame counts, so `frames` must outlast the gain's settling; the default is
        // one second at the internal 176.4 kHz. A level of zero would divide by zero.
        return toDb(out.back() / level);
    }
};

double dbToLinear(double db)
{
    // Amplitude ratio, hence 20 rather than 10: -20 dB gives 0.1.
    return std::pow(10.0, db / 20.0);
}

// Make-up gain in dB: (1/R - 1) * min(T + 6, 0) * k * (1 - 0.25 * attack time).
double makeupDb(double ratio, double thresholdDb, double k, double attackTime)
{
    // Both factors are zero or negative, so the make-up is never below 0 dB for ratios from 1 up.
    // For ratio 10, T = -20, k = 0.707 and 0.01 s: -0.9 * -14 * 0.707 * 0.9975 = about 8.89 dB.
    // From T = -6 upwards the min() makes it zero.
    return (1.0 / ratio - 1.0) * std::min(thresholdDb + 6.0, 0.0) * k * (1.0 - 0.25 * attackTime);
}
} // namespace

TEST(CompressorNode, FeedForwardStaticCurve)
{
    struct Case
    {
        double thresholdDb, ratioControl, levelDb;
    };
    // The cases cover levels above and below the threshold, ratios between the ends of the
    // control, and thresholds of -6 dB and higher, where no make-up is added.
    for (const Case c : { Case { -20, 1.0, -10 }, Case { -20, 1.0, -30 }, Case { -12, 0.5, 0 }, Case { -3, 0.25, -1 },
                          Case { -30, 0.8, -6 }, Case { -6, 1.0, -12 } })
    {
        CompressorRig rig;
        rig.set(CompressorNode::threshPort, static_cast<float>(dbToLinear(c.thresholdDb)));
        rig.set(CompressorNode::ratioPort, static_cast<float>(c.ratioControl));
        rig.set(CompressorNode::attackPort, 0.0f);
        // The control maps linearly onto ratios from 1:1 to 10:1, so 0.5 means 5.5:1.
        const double R = 1.0 + 9.0 * c.ratioControl;
        const double over = std::max(c.levelDb - c.thresholdDb, 0.0);
        // A control of 0 still means a time of 0.01 s, which is what the make-up formula receives.
        // First case: 10 dB over at 10:1 gives -9 dB, plus 8.89 dB of make-up, so about -0.11 dB
        // in all.
        const double expected = over * (1.0 / R - 1.0) + makeupDb(R, c.thresholdDb, 0.707, 0.01);
        EXPECT_NEAR(rig.steadyGainDb(static_cast<float>(dbToLinear(c.levelDb))), expected, 0.02)
            << c.thresholdDb << " " << c.ratioControl << " " << c.levelDb;
        // The meter reading leaves the make-up out and is zero or negative.
        EXPECT_NEAR(rig.compressor().gainReduction(), std::min(over * (1.0 / R - 1.0), 0.0), 0.02);
    }
}

TEST(CompressorNode, RatioRangesOfBothModes)
{
    // Feed-forward: ratio control 1 is 10:1. FET: 20:1 on its own output, so the output
    // settles where g = (L + g - T)(1/R - 1).
    const double T = -20.0, L = 0.0;
    {
        CompressorRig rig;
        rig.set(CompressorNode::threshPort, static_cast<float>(dbToLinear(T)));
        rig.set(CompressorNode::ratioPort, 1.0f);
        const double expected = (L - T) * (1.0 / 10.0 - 1.0) + makeupDb(10.0, T, 0.707, 0.01);
        EXPECT_NEAR(rig.steadyGainDb(1.0f), expected, 0.02);
        EXPECT_FLOAT_EQ(rig.compressor().ratio, 10.0f);
    }
    {
        CompressorRig rig;
        rig.set(CompressorNode::threshPort, static_cast<float>(dbToLinear(T)));
        rig.set(CompressorNode::ratioPort, 1.0f);
        rig.set(CompressorNode::typePort, 1.0f);
        const double s = 1.0 / 20.0 - 1.0;
        // Solving the feedback equation for g: g - g * s = (L - T) * s. With s = -0.95 and 20 dB
        // over, g is about -9.74 dB, against -18 dB for the feed-forward case above.
        const double g = (L - T) * s / (1.0 - s);
        EXPECT_NEAR(rig.steadyGainDb(1.0f), g + makeupDb(20.0, T, 0.49984902, 0.01), 0.02);
        EXPECT_FLOAT_EQ(rig.compressor().ratio, 20.0f);
    }
}

TEST(CompressorNode, MakeUpGainOfTheLowestThreshold)
{
    CompressorRig rig;
    rig.set(CompressorNode::threshPort, 0.0316f);
    rig.set(CompressorNode::ratioPort, 1.0f);
    rig.set(CompressorNode::attackPort, 0.5f);
    // Below the threshold only the make-up applies: about 13.3 dB.
    const double T = 20.0 * std::log10(0.0316);
    // The time is the control plus 0.01 s, so 0.5 becomes 0.51 and takes 12.75 % off the make-up
    // in dB.
    const double expected = makeupDb(10.0, T, 0.707, 0.51);
    EXPECT_NEAR(expected, 13.3, 0.05);
    // At -45 dB the input stays under the -30 dB threshold, so no gain reduction has to settle and
    // 4096 frames are enough.
    EXPECT_NEAR(rig.steadyGainDb(static_cast<float>(dbToLinear(-45.0)), 4096), expected, 0.01);
    EXPECT_NEAR(toDb(rig.compressor().makeupGain), expected, 0.01);
}

TEST(CompressorNode, NoMakeUpAtUnityRatioOrHighThresholds)
{
    CompressorRig rig;
    rig.set(CompressorNode::threshPort, 0.1f);
    rig.set(CompressorNode::ratioPort, 0.0f); // 1:1: neither reduction nor make-up
    EXPECT_NEAR(rig.steadyGainDb(0.9f, 8192), 0.0, 1e-4);
    rig.set(CompressorNode::ratioPort, 1.0f);
    // The ratio is now 10:1, so the unity gain can no longer come from the ratio: it needs both
    // the zero make-up at -6 dB and an input (0.2, about -14 dB) below the threshold.
    rig.set(CompressorNode::threshPort, static_cast<float>(dbToLinear(-6.0)));
    EXPECT_NEAR(rig.steadyGainDb(0.2f, 8192), 0.0, 1e-4); // below a -6 dB threshold
}

TEST(CompressorNode, MixZeroIsDryAndTheWetPathCarriesLanesZeroAndOne)
{
    CompressorRig rig;
    rig.set(CompressorNode::threshPort, 0.1f);
    rig.set(CompressorNode::ratioPort, 1.0f);
    rig.input(CompressorNode::in0Port).set(Vec4(0.8f, -0.3f, 0.2f, 0.1f));
    rig.input(CompressorNode::in1Port).set(Vec4(0.4f, -0.6f, 0.25f, -0.5f));
    rig.set(CompressorNode::releasePort, 0.0f);
    const auto dry0 = rig.lanes(CompressorNode::out0Port, 2048);
    for (const Vec4& v : dry0)
    {
        // Compared exactly: at mix 0 no trace of the wet path may reach the output, and the four
        // lanes stay distinct.
        ASSERT_EQ(v[0], 0.8f);
        ASSERT_EQ(v[1], -0.3f);
        ASSERT_EQ(v[2], 0.2f);
        ASSERT_EQ(v[3], 0.1f);
    }

    rig.set(CompressorNode::releasePort, 1.0f);
    // The gain must be steady here, because the two reads that follow render different frames and
    // are compared through one gain.
    rig.skip(176400);
    const Vec4 out0 = rig.lanes(CompressorNode::out0Port, 1).back();
    const Vec4 out1 = rig.lanes(CompressorNode::out1Port, 1).back();
    const float gain = out0[0] / 0.8f;
    EXPECT_LT(gain, 1.0f);
    for (int l = 0; l < 4; ++l)
    {
        // Fully wet, lane 0 of the left input is spread over all four lanes of out0; both outputs
        // share one gain.
        EXPECT_FLOAT_EQ(out0[l], 0.8f * gain) << l;
        EXPECT_FLOAT_EQ(out1[l], -0.6f * gain) << l; // lane 1 of the right input
    }

    // Half wet: the average of the two.
    rig.set(CompressorNode::releasePort, 0.5f);
    const Vec4 half = rig.lanes(CompressorNode::out0Port, 8).back();
    // Lane 2 is used because its dry value (0.2) differs from the wet one, which comes from lane 0
    // (0.8).
    EXPECT_NEAR(half[2], 0.5f * (0.8f * gain) + 0.5f * 0.2f, 1e-3f);
}

TEST(CompressorNode, AttackAndReleaseTimesFromTheTimeControl)
{
    for (float t : { 0.0f, 0.3f })
    {
        CompressorRig rig;
        rig.set(CompressorNode::threshPort, 0.1f);
        rig.set(CompressorNode::ratioPort, 1.0f);
        rig.set(CompressorNode::attackPort, t);
        rig.set(CompressorNode::in0Port, 0.01f);
        rig.set(CompressorNode::in1Port, 0.01f);
        // At 0.01 (-40 dB) the input lies below the -20 dB threshold, so the attack starts from a
        // gain without reduction.
        rig.skip(4096);
        // The gain (dB) moves with a time constant of host rate x time internal frames.
        auto framesTo63Percent = [&](float level) {
            rig.set(CompressorNode::in0Port, level);
            rig.set(CompressorNode::in1Port, level);
            const auto out = rig.capture(CompressorNode::out0Port, 200000);
            // Dividing by the level leaves the gain alone. The first frame after the step stands
            // for the old gain, the last for the new one.
            const double start = toDb(std::fabs(out.front() / level)), end = toDb(std::fabs(out.back() / level));
            for (size_t k = 0; k < out.size(); ++k)
                if (std::fabs(toDb(std::fabs(out[k] / level)) - start) >= 0.632 * std::fabs(end - start))
                    return static_cast<double>(k);
            // Never reached: -1 lies outside both tolerances, so the test fails.
            return -1.0;
        };
        // The attack has to run first, since the release is measured from the reduction it leaves
        // behind.
        const double attack = framesTo63Percent(1.0f);
        const double release = framesTo63Percent(0.01f);
        // For t = 0 that is 441 frames of attack and 4410 of release; for t = 0.3 it is 13671 and
        // 30870.
        EXPECT_NEAR(attack, 44100.0 * (t + 0.01), 3.0 + 0.01 * 44100.0 * (t + 0.01)) << t;
        EXPECT_NEAR(release, 44100.0 * (2.0 * t + 0.1), 3.0 + 0.01 * 44100.0 * (2.0 * t + 0.1)) << t;
    }
}

TEST(CompressorNode, TimesFollowAChangeOfHostRate)
{
    CompressorRig rig;
    rig.set(CompressorNode::threshPort, 0.1f);
    rig.set(CompressorNode::ratioPort, 1.0f);
    rig.set(CompressorNode::in0Port, 0.01f);
    rig.set(CompressorNode::in1Port, 0.01f);
    rig.skip(4096);
    // The node is kept and only prepared anew, so coefficients left over from 44.1 kHz would give
    // about 441 frames instead of 960.
    rig.engine.prepare(96000.0f, 512);
    rig.skip(4096);
    rig.set(CompressorNode::in0Port, 1.0f);
    rig.set(CompressorNode::in1Port, 1.0f);
    const auto out = rig.capture(CompressorNode::out0Port, 20000);
    // The input level is 1, so the output is the gain itself.
    const double start = toDb(out.front()), end = toDb(out.back());
    size_t k = 0;
    while (k < out.size() && std::fabs(toDb(out[k]) - start) < 0.632 * std::fabs(end - start))
        ++k;
    EXPECT_NEAR(static_cast<double>(k), 96000.0 * 0.01, 12.0); // 10 ms at the new host rate
}

TEST(CompressorNode, TimeControlBeyondItsRangeActsAsItsEnds)
{
    auto render = [](float timeControl) {
        CompressorRig rig;
        rig.set(CompressorNode::threshPort, 0.1f);
        rig.set(CompressorNode::ratioPort, 1.0f);
        rig.set(CompressorNode::attackPort, timeControl);
        // Loud and quiet stretches of 10000 frames each make the attack and the release both shape
        // the output, three times over.
        rig.input(CompressorNode::in0Port).setFunction([](long f) { return Vec4(f % 20000 < 10000 ? 0.9f : 0.02f); });
        rig.input(CompressorNode::in1Port).setFunction([](long f) { return Vec4(f % 20000 < 10000 ? -0.9f : 0.02f); });
        return rig.capture(CompressorNode::out0Port, 60000);
    };
    const auto low = render(0.0f), high = render(1.0f);
    EXPECT_EQ(render(-10.0f), low);
    // Without a lower limit the attack time would be -0.05 + 0.01, a negative number.
    EXPECT_EQ(render(-0.05f), low);
    EXPECT_EQ(render(10.0f), high);
    EXPECT_TRUE(allFinite(low));
    EXPECT_LE(peak(low), 0.9 * dbToLinear(15.3)); // the input times the largest make-up
}

TEST(CompressorNode, ThresholdsBelowTheControlRangeAddNoFurtherMakeUp)
{
    // The threshold may be modulated below its -30 dB floor for deeper compression; the
    // make-up stays at what the floor gives.
    CompressorRig rig;
    rig.set(CompressorNode::ratioPort, 1.0f);
    rig.set(CompressorNode::threshPort, 0.0316f);
    rig.skip(1024);
    const float floorMakeup = rig.compressor().makeupGain;
    // Zero and negative thresholds have no finite value in dB, so they also check that the limit
    // applies to them.
    for (float thresh : { 0.01f, 1e-6f, 0.0f, -5.0f })
    {
        rig.set(CompressorNode::threshPort, thresh);
        rig.skip(1024);
        EXPECT_FLOAT_EQ(rig.compressor().makeupGain, floorMakeup) << thresh;
    }
    // It still compresses harder: a -20 dB input lies 100 dB above a -120 dB threshold.
    rig.set(CompressorNode::threshPort, 1e-6f);
    // 100 dB over at 10:1 gives -90 dB, to which the unchanged floor make-up is added.
    EXPECT_NEAR(rig.steadyGainDb(0.1f), 100.0 * (0.1 - 1.0) + toDb(floorMakeup), 0.05);
}

TEST(CompressorNode, SwitchedOffPassesTheInput)
{
    CompressorRig rig;
    rig.set(CompressorNode::threshPort, 0.05f);
    rig.set(CompressorNode::ratioPort, 1.0f);
    rig.input(CompressorNode::in0Port).set(Vec4(0.7f, 0.1f, 0.2f, 0.3f));
    rig.input(CompressorNode::in1Port).set(Vec4(0.4f, 0.5f, 0.6f, 0.7f));
    rig.skip(4096);
    // Proves the compressor was working, so the zero reading after the switch means something.
    EXPECT_LT(rig.compressor().gainReduction(), -1.0f);
    rig.compressor().enabled = false;
    const Vec4 out1 = rig.lanes(CompressorNode::out1Port, 512).back();
    EXPECT_EQ(out1[0], 0.4f);
    // Lane 3 keeps its own value, whereas the wet path would repeat lane 1 here.
    EXPECT_EQ(out1[3], 0.7f);
    EXPECT_EQ(rig.compressor().gainReduction(), 0.0f);
}

TEST(CompressorNode, ControlSweepStaysFiniteAndBounded)
{
    // One rig serves the whole sweep, so a non-finite value stuck in the node's state would also
    // show in later combinations.
    CompressorRig rig;
    rig.input(CompressorNode::in0Port).setFunction([](long f) { return Vec4(std::sin(0.01f * static_cast<float>(f)) * 1.5f); });
    rig.input(CompressorNode::in1Port).setFunction([](long f) { return Vec4(f % 3000 < 100 ? 0.0f : 0.7f); });
    const auto& values = sweepValues();
    int combination = 0;
    for (float type : { 0.0f, 1.0f, -3.0f, 1e9f })
        for (float thresh : values)
            for (float ratio : { -10.0f, 0.0f, 0.5f, 1.0f, 10.0f })
            {
                ++combination;
                rig.set(CompressorNode::typePort, type);
                rig.set(CompressorNode::threshPort, thresh);
                rig.set(CompressorNode::ratioPort, ratio);
                // Stepping through the list by 3 and by 7 pairs the time and mix values
                // differently from one combination to the next, without two more nested loops.
                rig.set(CompressorNode::attackPort, values[static_cast<size_t>(combination * 3) % values.size()]);
                rig.set(CompressorNode::releasePort, values[static_cast<size_t>(combination * 7) % values.size()]);
                for (int port : { static_cast<int>(CompressorNode::out0Port), static_cast<int>(CompressorNode::out1Port) })
                {
                    const auto out = rig.lanes(port, 512);
                    ASSERT_TRUE(allFinite(out)) << type << " " << thresh << " " << ratio;
                    // At most the largest make-up (about 15 dB) on an input peaking at 1.5.
                    ASSERT_LE(peak(out), 1.5 * dbToLinear(15.3)) << type << " " << thresh << " " << ratio;
                }
                ASSERT_TRUE(std::isfinite(rig.compressor().gainDb));
            }
}

TEST(CompressorNode, RendersWithoutAllocating)
{
    CompressorRig rig;
    rig.set(CompressorNode::threshPort, 0.1f);
    rig.set(CompressorNode::ratioPort, 1.0f);
    rig.input(CompressorNode::in0Port).setFunction([](long f) { return Vec4(std::sin(0.001f * static_cast<float>(f))); });
    // The moving input keeps the gain computation busy while allocations are counted.
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 128, 16, mixedBlocks), 0u);
}
