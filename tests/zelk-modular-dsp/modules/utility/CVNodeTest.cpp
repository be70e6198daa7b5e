/*
 * Checks that the CV node copies its input unscaled, limits it to 13.44 either way only while its
 * clipping switch is on, and gives the same samples whether or not it may rest on silence. The
 * tests flip the public clipping flag between renders, and an out call shows the flag as it then
 * stands.
 */
#include "modules/utility/CVNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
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
        // The rig holds the level at 0.25, so a node that scaled by it would give 0.125 for the
        // first case. Lane 1 tests the opposite limit.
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

// Zeros in give zeros out once, then rest; a signal after them is copied from its first frame.
TEST(CVNode, RestsOnExactZerosAndCopiesTheFirstFrameAfterThem)
{
    for (bool clipping : { false, true })
    {
        std::vector<Vec4> renders[2];
        for (int rest = 0; rest < 2; ++rest)
        {
            CvRig rig;
            rig.cv().clipping = clipping;
            rig.engine.graph.restOutputStage = static_cast<uint8_t>(rest);
            rig.input(zelk::CVNode::inPort).setFunction([](int64_t k) {
                // Frames 300 to 2054 are zero. With 512 frames a block, blocks 1 to 3 are wholly
                // silent and the signal returns at frame 7 of block 4. The ramp runs from -15 to
                // 15, beyond the clipping limit on both sides.
                return k >= 300 && k < 512 * 4 + 7 ? Vec4() : Vec4(static_cast<float>(k % 31) - 15.0f);
            });
            for (int b = 0; b < 6; ++b)
            {
                rig.renderBlocks(1);
                // The port's buffer is reused by the next block, so its frames are copied out
                // after each one.
                const Vec4* out = rig.port(zelk::CVNode::outPort).main;
                renders[rest].insert(renders[rest].end(), out, out + 512);
            }
        }
        // Bits are compared because == would take -0 and 0 as equal.
        for (size_t k = 0; k < renders[0].size(); ++k)
            for (int l = 0; l < 4; ++l)
                ASSERT_EQ(std::bit_cast<uint32_t>(renders[0][k][l]), std::bit_cast<uint32_t>(renders[1][k][l])) << k;
        EXPECT_EQ(renders[1][512 * 4 + 6][0], 0.0f);
        EXPECT_EQ(renders[1][512 * 4 + 7][0], -6.0f); // 2055 % 31 - 15
    }
}
