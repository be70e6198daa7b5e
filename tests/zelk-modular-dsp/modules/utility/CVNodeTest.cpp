#include "modules/utility/CVNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
struct CvRig : ModuleRig
{
    CvRig()
        : ModuleRig([](TestGraph& g) { return new zelk::CVNode(&g, "cv0", 0, zelk::hardClipping); },
                    { zelk::CVNode::inPort, zelk::CVNode::levelPort })
    {
        set(zelk::CVNode::levelPort, 0.25f);
    }

    zelk::CVNode& cv() { return node<zelk::CVNode>(); }
    Vec4 out() { return nextBlockFrame(zelk::CVNode::outPort, 9); }
};
} // namespace

TEST(CVNode, CopiesItsInputWhateverTheLevelAndClipsOnlyWhenSwitchedOn)
{
    CvRig rig;
    EXPECT_FALSE(rig.cv().clipping); // the constructor's clipping type is not kept
    struct Case
    {
        float in;
        float unclipped, clipped;
    };
    for (const Case c : { Case { 0.5f, 0.5f, 0.5f }, Case { -20.0f, -20.0f, -13.44f }, Case { 13.44f, 13.44f, 13.44f },
                          Case { 1e9f, 1e9f, 13.44f } })
    {
        rig.set(zelk::CVNode::inPort, Vec4(c.in, -c.in, 0.0f, c.in));
        rig.cv().clipping = false;
        Vec4 y = rig.out();
        EXPECT_EQ(y[0], c.unclipped);
        EXPECT_EQ(y[1], -c.unclipped);
        EXPECT_EQ(y[3], c.unclipped);
        rig.cv().clipping = true;
        y = rig.out();
        EXPECT_EQ(y[0], c.clipped);
        EXPECT_EQ(y[1], -c.clipped);
        EXPECT_EQ(y[2], 0.0f);
    }
}

TEST(CVNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    CvRig rig;
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 512, 20, growingBlocks), 0u);
}
