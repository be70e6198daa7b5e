/*
 * Checks the saturation node frame by frame against reference curves computed in double precision.
 * The tests set type and drive on a rig, render, and compare the output with curve() applied to
 * what inputAt() returns for the same frame. Frames count on from the rig's creation, so skipped
 * and already rendered frames have to be added to the index. A type change fades in over 512
 * frames, which the steady-state comparisons skip. The remaining tests cover that fade, the
 * activity level, extreme control values and allocations.
 */
#include "modules/effects/SaturationNode.h"

#include "support/ModuleRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace testsupport;
using zelk::SaturationNode;

namespace
{
// The input: a slow sweep over +-1.5 in lane 0, other values in lanes 1 ... 3.
Vec4 inputAt(long frame)
{
    // The ramp repeats every 1536 frames, three blocks of 512: frame 0 gives -1.5, frame 768 gives
    // 0, frame 1535 about 1.498, and frame 1536 is back at -1.5.
    const float x = -1.5f + 3.0f * static_cast<float>(frame % 1536) / 1536.0f;
    return Vec4(x, 0.5f * x, -x, 0.01f * x);
}

double curve(int mode, double x, double drive)
{
    switch (mode)
    {
        case 0: return x;
        case 1:
        {
            // The scale enters squared below: drive 1 gives d = 3 and so nine times the slope of
            // drive 0.
            const double d = 2.0 * drive + 1.0;
            // The added constant is tanh(0.7072136 / 2), so x = 0 maps to 0. It also shifts the
            // limits, to about -0.66 and 1.34.
            return std::tanh((2.8288543 * d * d * x - 0.7072136) / 2.0) + 0.3395703;
        }
        case 2:
        {
            const double d = 20.0 * drive + 1.0;
            return std::tanh(d * x);
        }
        case 3:
        {
            const double d = 15.0 * drive + 1.0;
            // At drive 1, d is 16 and clipping starts at |x| = 0.03125; at drive 0 it starts at
            // 0.5.
            return std::clamp(d * x, -0.5, 0.5);
        }
        // Reached with type 4 in the first test, which expects silence there.
        default: return 0.0;
    }
}

struct SaturationRig : ModuleRig
{
    SaturationRig()
        : ModuleRig([](TestGraph& g) { return new SaturationNode(&g, "synth1SaturationNode", 0, zelk::noClipping); },
                    { SaturationNode::inPort, SaturationNode::typePort, SaturationNode::drivePort })
    {
        // Default signal; a test may replace it with set() or another function, and then inputAt()
        // no longer describes the input.
        input(SaturationNode::inPort).setFunction(inputAt);
    }

    SaturationNode& saturation() { return node<SaturationNode>(); }
    std::vector<Vec4> output(int frames) { return lanes(SaturationNode::outPort, frames); }
};
} // namespace

TEST(SaturationNode, FourCurvesAtSeveralDrives)
{
    // A new rig for each pair restarts the frame count and the fade, so no case depends on the one
    // before.
    for (int mode = 0; mode <= 4; ++mode)
        for (float drive : { 0.0f, 0.3f, 1.0f })
        {
            SaturationRig rig;
            rig.set(SaturationNode::typePort, static_cast<float>(mode));
            rig.set(SaturationNode::drivePort, drive);
            rig.skip(512); // the crossfade from the initial curve
            const auto out = rig.output(1536);
            for (size_t k = 0; k < out.size(); ++k)
            {
                // 1536 frames from frame 512 cover the whole ramp once, wrapping to -1.5 at k =
                // 1024.
                const Vec4 x = inputAt(static_cast<long>(512 + k));
                for (int l = 0; l < 4; ++l)
                    ASSERT_NEAR(out[k][l], curve(mode, x[l], drive), 2e-6 + 2e-6 * std::fabs(curve(mode, x[l], drive)))
                        << "mode " << mode << " drive " << drive << " frame " << k << " lane " << l;
            }
        }
}

TEST(SaturationNode, LanesAreIndependent)
{
    const float drives[4] = { 0.0f, 0.3f, 0.6f, 1.0f };
    // Type 0 is left out because its curve ignores drive and could not reveal lanes sharing one
    // drive value.
    for (int mode = 1; mode <= 3; ++mode)
    {
        SaturationRig rig;
        rig.set(SaturationNode::typePort, static_cast<float>(mode));
        rig.input(SaturationNode::drivePort).set(Vec4(drives[0], drives[1], drives[2], drives[3]));
        rig.skip(512);
        const auto out = rig.output(1536);
        for (size_t k = 0; k < out.size(); ++k)
        {
            const Vec4 x = inputAt(static_cast<long>(512 + k));
            for (int l = 0; l < 4; ++l)
            {
                const double expected = curve(mode, x[l], drives[l]);
                ASSERT_NEAR(out[k][l], expected, 2e-6 + 2e-6 * std::fabs(expected)) << mode << " " << k << " " << l;
            }
        }
    }
}

TEST(SaturationNode, BypassIsABitExactCopy)
{
    SaturationRig rig;
    rig.set(SaturationNode::typePort, 0.0f);
    rig.set(SaturationNode::drivePort, 0.7f);
    rig.skip(512);
    const auto out = rig.output(2048);
    for (size_t k = 0; k < out.size(); ++k)
    {
        const Vec4 x = inputAt(static_cast<long>(512 + k));
        for (int l = 0; l < 4; ++l)
            ASSERT_EQ(out[k][l], x[l]);
    }
    // Exactly 0, not merely small: a level left from the fading first block and lowered by 0.9 per
    // block would still be at about 0.66 of its value after four blocks.
    EXPECT_EQ(rig.saturation().activityLevel(), 0.0f);
}

TEST(SaturationNode, CurveChangesFadeLinearlyOverOneBlock)
{
    SaturationRig rig;
    rig.set(SaturationNode::drivePort, 0.2f);
    // The first block fades from the initial asymmetric curve to the bypass.
    rig.set(SaturationNode::typePort, 0.0f);
    auto block = rig.output(512);
    for (int f = 0; f < 512; ++f)
    {
        const double x = inputAt(f)[0];
        const double fade = f / 512.0;
        // During the fade both curves take the new curve's drive scale (1 for the bypass).
        const double expected = (1.0 - fade) * curve(1, x, 0.2 / 2.0) + fade * x;
        ASSERT_NEAR(block[f][0], expected, 1e-5) << f;
    }

    // Symmetric to hard clip, then steady.
    rig.set(SaturationNode::typePort, 2.0f);
    // The first of these blocks fades from bypass to the symmetric curve, the second is steady.
    // With the 512 frames above, the next output starts at frame 1536.
    rig.skip(512 * 2);
    rig.set(SaturationNode::typePort, 3.0f);
    block = rig.output(1024);
    for (int f = 0; f < 1024; ++f)
    {
        const double x = inputAt(512 * 3 + f)[0];
        const double dHard = 0.2; // drive for the hard curve's scale 15
        // The outgoing curve must get the incoming scale: 15 * 0.2 + 1 = 4, and curve() reaches
        // the same 4 from 20 * 0.15 + 1.
        const double dSym = (15.0 * 0.2) / 20.0;
        const double expected = f < 512 ? (1.0 - f / 512.0) * curve(2, x, dSym) + (f / 512.0) * curve(3, x, dHard)
                                        : curve(3, x, dHard);
        ASSERT_NEAR(block[f][0], expected, 2e-5) << f;
    }
}

TEST(SaturationNode, AsymmetricCurveKeepsSilenceSilent)
{
    // No block is skipped: the node starts on the asymmetric curve, so setting type 1 begins no
    // fade from another one.
    SaturationRig rig;
    rig.set(SaturationNode::inPort, 0.0f);
    rig.set(SaturationNode::typePort, 1.0f);
    for (float drive : { 0.0f, 0.5f, 1.0f })
    {
        rig.set(SaturationNode::drivePort, drive);
        for (const Vec4& v : rig.output(512))
            ASSERT_NEAR(v[0], 0.0f, 1e-6f) << drive;
    }
}

TEST(SaturationNode, ActivityFollowsTheChangeToTheSignalAndDecays)
{
    SaturationRig rig;
    rig.set(SaturationNode::typePort, 3.0f);
    rig.set(SaturationNode::drivePort, 0.0f);
    rig.skip(512 * 4);
    // Hard clip at 0.5 of a signal peaking at 1.5: a difference of up to 1.
    EXPECT_NEAR(rig.saturation().activityLevel(), 1.0f, 0.01f);

    // At drive 0 the hard curve has d = 1, so 0.1 passes unchanged.
    rig.set(SaturationNode::inPort, 0.1f); // below the clip: no change, so it decays
    rig.skip(512);
    const float a1 = rig.saturation().activityLevel();
    rig.skip(512);
    EXPECT_NEAR(rig.saturation().activityLevel(), 0.9f * a1, 1e-6f);
}

TEST(SaturationNode, ControlSweepStaysFiniteAndBounded)
{
    // One rig serves all combinations, so the fades between differing types are checked for
    // finite, bounded output too.
    SaturationRig rig;
    rig.input(SaturationNode::inPort).setFunction([](long f) { return Vec4(std::sin(0.003f * static_cast<float>(f)) * 4.0f); });
    for (float type : { -1.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 2.5f, 1e9f, -1e9f })
        for (float drive : sweepValues())
        {
            rig.set(SaturationNode::typePort, type);
            rig.set(SaturationNode::drivePort, drive);
            const auto out = rig.output(1024);
            ASSERT_TRUE(allFinite(out)) << type << " " << drive;
            ASSERT_LE(peak(out), 4.0) << type << " " << drive; // the bypass passes the input's 4
            ASSERT_TRUE(std::isfinite(rig.saturation().activityLevel()));
        }
}

TEST(SaturationNode, RendersWithoutAllocating)
{
    SaturationRig rig;
    rig.set(SaturationNode::typePort, 1.0f);
    rig.set(SaturationNode::drivePort, 0.4f);
    // Allocating can take a lock or an unpredictable time, which real-time audio rendering cannot
    // afford.
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 128, 16, mixedBlocks), 0u);
}
