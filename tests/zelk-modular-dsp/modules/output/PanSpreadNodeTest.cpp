/*
 * Checks a node that picks one lane from a left and a right input and crossfades the pair into
 * lanes 0 and 2 of its output. With the spread s held to -1 ... 1, a side keeps 0.5 + s / 2 of its
 * own input and takes 0.5 - s / 2 of the other. The tests set constant sources first and then call
 * out() to read a frame computed from them.
 */
#include "modules/output/PanSpreadNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace testsupport;

namespace
{
struct SpreadRig : ModuleRig
{
    SpreadRig()
        : ModuleRig([](TestGraph& g) { return new zelk::PanSpreadNode(&g, "synth1OscSpread", 0); },
                    { zelk::PanSpreadNode::inLPort, zelk::PanSpreadNode::inRPort, zelk::PanSpreadNode::spreadControlPort })
    {
    }

    zelk::PanSpreadNode& spread() { return node<zelk::PanSpreadNode>(); }
    Vec4 out() { return nextBlockFrame(zelk::PanSpreadNode::outPort, 11); }
};
} // namespace

TEST(PanSpreadNode, SpreadPlacesTheVoiceBetweenSwapMonoAndStereo)
{
    struct Case
    {
        float spread;
        float left, right; // for a = 0.8 (left input), b = 0.2 (right input)
    };
    const Case cases[] = {
        { 1.0f, 0.8f, 0.2f },  // passes left and right
        { 0.0f, 0.5f, 0.5f },  // mono sum halved on both sides
        { -1.0f, 0.2f, 0.8f }, // swapped
        { 0.5f, 0.65f, 0.35f }, { -0.25f, 0.425f, 0.575f },
        { 3.0f, 0.8f, 0.2f },  // modulation beyond the range holds at the ends
        { -9.0f, 0.2f, 0.8f },
    };
    for (const Case& c : cases)
    {
        const float s = std::clamp(c.spread, -1.0f, 1.0f);
        // Spread 0.5 gives weights 0.75 and 0.25: left is 0.6 + 0.05 = 0.65, right 0.2 + 0.15 =
        // 0.35. The assertion below holds the table's left column to this law before the node is
        // tried.
        const float h = 0.5f + s / 2.0f, l = 0.5f - s / 2.0f;
        ASSERT_NEAR(0.8f * h + 0.2f * l, c.left, 1e-6f);
        SpreadRig rig;
        // The 9s are decoys: reading any lane but 0 would move the result far outside the
        // tolerance.
        rig.set(zelk::PanSpreadNode::inLPort, Vec4(0.8f, 9.0f, 9.0f, 9.0f));
        rig.set(zelk::PanSpreadNode::inRPort, Vec4(0.2f, 9.0f, 9.0f, 9.0f));
        rig.set(zelk::PanSpreadNode::spreadControlPort, Vec4(c.spread, 5.0f, 5.0f, 5.0f)); // lane 0 counts
        const Vec4 y = rig.out();
        EXPECT_NEAR(y[0], c.left, 1e-6f) << c.spread;
        EXPECT_NEAR(y[2], c.right, 1e-6f) << c.spread;
        EXPECT_EQ(y[1], 0.0f); // lanes 1 and 3 are not written
        EXPECT_EQ(y[3], 0.0f);
    }
}

TEST(PanSpreadNode, SourceLaneSelectsTheVoice)
{
    SpreadRig rig;
    rig.set(zelk::PanSpreadNode::inLPort, Vec4(1.0f, 2.0f, 3.0f, 4.0f));
    rig.set(zelk::PanSpreadNode::inRPort, Vec4(5.0f, 6.0f, 7.0f, 8.0f));
    // At spread 1 the weights are exactly 1 and 0, so the sides arrive unmixed and compare
    // exactly; eight distinct inputs reveal a wrong lane or swapped sides.
    rig.set(zelk::PanSpreadNode::spreadControlPort, Vec4(1.0f));
    for (int lane = 0; lane < 4; ++lane)
    {
        rig.spread().setSourceLane(lane);
        const Vec4 y = rig.out();
        EXPECT_EQ(y[0], static_cast<float>(lane + 1));
        EXPECT_EQ(y[2], static_cast<float>(lane + 5));
    }
}

TEST(PanSpreadNode, ExtremeInputsAndSpreadsStayFinite)
{
    SpreadRig rig;
    for (float x : { -1e30f, -1.0f, 0.0f, 1.0f, 1e30f })
        for (float s : { -1e30f, -10.0f, -1.0f, 0.0f, 0.5f, 1.0f, 10.0f, 1e30f, NAN })
        {
            rig.set(zelk::PanSpreadNode::inLPort, Vec4(x));
            rig.set(zelk::PanSpreadNode::inRPort, Vec4(-x));
            rig.set(zelk::PanSpreadNode::spreadControlPort, Vec4(s));
            const Vec4 y = rig.out();
            for (int l = 0; l < 4; ++l)
                ASSERT_TRUE(std::isfinite(y[l])) << x << " " << s;
            // Inputs x and -x give left = x * s, so the bound needs s clamped: a spread of 10
            // would otherwise give 10 * x. The factor leaves room for rounding, and x = 0 must
            // give exactly 0.
            ASSERT_LE(std::fabs(y[0]), std::fabs(x) * 1.0001f);
        }
}

TEST(PanSpreadNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    SpreadRig rig;
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 512, 20, growingBlocks), 0u);
}
