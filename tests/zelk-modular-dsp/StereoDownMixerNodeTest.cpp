/*
 * Mixes two stereo inputs through a downmixer node and checks its two outputs, its peak meters and
 * its correlation meter. Eight sources feed the node's level, pan, mute and signal inputs; a test
 * changes a source's value, renders some blocks and then reads the last frame or the meters. Pan
 * and meters move gradually, so the number of blocks rendered before a check is part of what it
 * tests. An input carries left in lane 0 and right in lane 2.
 */
#include "StereoDownMixerNode.h"

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// Inputs in0, in1, level0, level1, pan0, pan1, mute0, mute1 from constants (ports 10..17).
struct MixerRig
{
    explicit MixerRig(int clipping = zelk::noClipping)
        : engine({ 12, 24, 8 }, [=, this](TestGraph& g) {
              // Both inputs start silent, at level 1, with centred pan and unmuted, so a test sets
              // only what it is about.
              const Vec4 defaults[8] = { Vec4(), Vec4(), Vec4(1.0f), Vec4(1.0f), Vec4(0.5f), Vec4(0.5f), Vec4(), Vec4() };
              for (int i = 0; i < 8; ++i)
              {
                  // Source i sits at node index i and drives mixer input i from port 10 + i, for
                  // example level1 (input 3) from port 13.
                  sources[i] = new SourceNode(&g, 10 + i, defaults[i]);
                  g.addNode(std::string("s").append(std::to_string(i)), sources[i], i);
                  g.getPort(i).wire(g.getPort(10 + i));
              }
              node = new zelk::StereoDownMixerNode(&g, 0, clipping);
              g.addNode("downMixer", node, 8);
          })
    {
    }

    SourceNode& in(int c) { return *sources[c]; }
    SourceNode& level(int c) { return *sources[2 + c]; }
    SourceNode& pan(int c) { return *sources[4 + c]; }
    SourceNode& mute(int c) { return *sources[6 + c]; }

    void render(int blocks)
    {
        std::vector<float> o(2 * 128);
        for (int b = 0; b < blocks; ++b)
            engine.renderHostBlock(o.data(), 128);
    }
    // A host block of 128 frames is 512 internal frames, so index 511 is the newest one. Call
    // render first.
    Vec4 out(int c) const { return engine.graph.getPort(zelk::StereoDownMixerNode::out0Port + c).main[511]; }

    SourceNode* sources[8] {};
    zelk::StereoDownMixerNode* node = nullptr;
    // Mutable because the const out() goes through the graph's getPort. It stays last so that the
    // callback fills sources and node after their initializers have run.
    mutable EngineHarness engine;
};
} // namespace

TEST(StereoDownMixerNode, BalanceFollowsTheCosineLawAndFoldsTheFarSideIn)
{
    const float L = 0.3f, R = 0.7f;
    for (float p : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f, -2.0f, 3.0f })
    {
        const float q = std::clamp(p, 0.0f, 1.0f);
        // The curve is 0 at both ends and 1 in the centre. At q = 0.25 it gives 0.5, so a = 0.5
        // and b = 1: the left becomes 0.3 + 0.35 = 0.65 and the right keeps 0.35. The sum of both
        // sides is the same at any pan.
        const float g = 0.5f * std::cos(2.0f * static_cast<float>(M_PI) * q + static_cast<float>(M_PI)) + 0.5f;
        const float a = q > 0.5f ? 1.0f : g, b = q < 0.5f ? 1.0f : g;
        MixerRig rig;
        rig.in(0).value = Vec4(L, 0.0f, R, 0.0f);
        rig.pan(0).value = Vec4(p);
        rig.render(80); // the pan glide from 0 settles
        EXPECT_NEAR(rig.out(0)[0], L * b + R * (1.0f - a), 1e-5f) << p;
        EXPECT_NEAR(rig.out(1)[0], R * a + L * (1.0f - b), 1e-5f) << p;
    }
    // The named points: centre passes, hard left sums to the left, hard right to the right.
    MixerRig rig;
    rig.in(0).value = Vec4(L, 0.0f, R, 0.0f);
    rig.render(80);
    EXPECT_NEAR(rig.out(0)[0], L, 1e-6f);
    EXPECT_NEAR(rig.out(1)[0], R, 1e-6f);
    rig.pan(0).value = Vec4(0.0f);
    rig.render(80);
    EXPECT_NEAR(rig.out(0)[0], L + R, 1e-6f);
    EXPECT_NEAR(rig.out(1)[0], 0.0f, 1e-6f);
    rig.pan(0).value = Vec4(1.0f);
    rig.render(80);
    EXPECT_NEAR(rig.out(0)[0], 0.0f, 1e-6f);
    EXPECT_NEAR(rig.out(1)[0], L + R, 1e-6f);
}

TEST(StereoDownMixerNode, LevelsScaleEachLaneAndNegativeLevelsAreSilence)
{
    MixerRig rig;
    rig.in(0).value = Vec4(0.3f, 0.0f, 0.7f, 0.0f);
    rig.in(1).value = Vec4(-0.2f, 0.0f, 0.4f, 0.0f);
    // Each level lane scales the same input pair into its own output lane. Lane 2 has a negative
    // level, so input 0 drops out there instead of flipping its sign, leaving only the -0.05 and
    // 0.1 of input 1.
    rig.level(0).value = Vec4(1.0f, 0.5f, -1.0f, 2.0f);
    rig.level(1).value = Vec4(0.25f);
    rig.render(80);
    const float left[4] = { 0.3f - 0.05f, 0.15f - 0.05f, -0.05f, 0.6f - 0.05f };
    const float right[4] = { 0.7f + 0.1f, 0.35f + 0.1f, 0.1f, 1.4f + 0.1f };
    for (int l = 0; l < 4; ++l)
    {
        EXPECT_NEAR(rig.out(0)[l], left[l], 1e-6f) << l;
        EXPECT_NEAR(rig.out(1)[l], right[l], 1e-6f) << l;
    }
}

TEST(StereoDownMixerNode, MutedInputReachesNeitherTheOutputsNorThePeakMeters)
{
    MixerRig rig;
    rig.in(0).value = Vec4(0.3f, 0.0f, 0.7f, 0.0f);
    rig.in(1).value = Vec4(0.2f, 0.0f, -0.9f, 0.0f);
    rig.render(80);
    // A steady level re-arms the follower every other frame: it reads the level or one
    // glide step below it.
    EXPECT_NEAR(rig.node->peakL.load(), 0.5f, 0.5f * 3e-4f); // |0.3 + 0.2|
    EXPECT_NEAR(rig.node->peakR.load(), 0.2f, 0.2f * 3e-4f); // |0.7 - 0.9|

    rig.mute(1).value = Vec4(1.0f);
    // One block is enough here: a mute has to be complete by the end of the block in which it is
    // set.
    rig.render(1);
    EXPECT_NEAR(rig.out(0)[0], 0.3f, 1e-6f);
    EXPECT_NEAR(rig.out(1)[0], 0.7f, 1e-6f);
    EXPECT_NEAR(rig.node->peakR.load(), 0.7f, 0.7f * 3e-4f); // jumps to the unmuted input alone
    // The left follower glides down from 0.5 towards the 0.3 of the unmuted input.
    rig.render(200);
    // 200 blocks are 102400 frames, about 20 time constants at 0.0002 per frame, so nothing of the
    // old 0.5 is left.
    EXPECT_NEAR(rig.node->peakL.load(), 0.3f, 0.3f * 3e-4f);

    rig.mute(0).value = Vec4(1.0f);
    rig.render(1);
    // With both inputs muted the outputs have to be exactly zero, not merely small.
    EXPECT_EQ(rig.out(0)[0], 0.0f);
    EXPECT_EQ(rig.out(1)[0], 0.0f);
}

TEST(StereoDownMixerNode, PeakFollowersJumpUpAndGlideDown)
{
    MixerRig rig;
    rig.in(0).value = Vec4(0.8f, 0.0f, -0.6f, 0.0f);
    rig.render(1);
    const float first = rig.node->peakL.load();
    EXPECT_NEAR(first, 0.8f, 0.8f * 3e-4f);
    EXPECT_NEAR(rig.node->peakR.load(), 0.6f, 0.6f * 3e-4f);
    rig.in(0).value = Vec4();
    rig.render(1);
    // One block of 512 frames of the one-pole with coefficient 0.0002 at 176.4 kHz.
    EXPECT_NEAR(rig.node->peakL.load(), first * std::pow(1.0f - 0.0002f, 512.0f), 1e-5f);
    rig.render(2000);
    // After 1024000 frames the decay lies far below the smallest float, which is why an exact zero
    // is expected.
    EXPECT_EQ(rig.node->peakL.load(), 0.0f);
}

TEST(StereoDownMixerNode, CorrelationOfTheMixSmoothedPerBlock)
{
    struct Case
    {
        Vec4 in;
        float correlation;
    };
    // Silence and a signal on one side only have no defined correlation; the node reports 1 for
    // both.
    for (const Case c : { Case { Vec4(0.5f, 0.0f, 0.5f, 0.0f), 1.0f }, Case { Vec4(0.5f, 0.0f, -0.5f, 0.0f), -1.0f },
                          Case { Vec4(), 1.0f }, Case { Vec4(0.5f, 0.0f, 0.0f, 0.0f), 1.0f } })
    {
        MixerRig rig;
        rig.in(0).value = c.in;
        rig.render(1);
        // The smoother starts at 0 and takes one step of 0.015 per block.
        rig.render(1500);
        EXPECT_NEAR(rig.node->correlation.load(), c.correlation, 1e-3f);
    }
    MixerRig rig;
    rig.in(0).value = Vec4(0.5f, 0.0f, -0.5f, 0.0f);
    rig.render(80);
    rig.render(1);
    // 81 steps of 0.015 cover at most 1 - 0.985^81, about 0.71 of the way to -1. The bound of -0.5
    // leaves room for the first blocks, where the pan is still gliding.
    EXPECT_LT(rig.node->correlation.load(), -0.5f);
}

TEST(StereoDownMixerNode, HardClipOnlyWithClippingTypeOne)
{
    for (int clipping : { 0, 1 })
    {
        MixerRig rig(clipping);
        rig.in(0).value = Vec4(10.0f, 0.0f, -10.0f, 0.0f);
        rig.level(0).value = Vec4(3.0f);
        rig.render(80);
        // 10 at level 3 makes 30, which passes untouched with type 0 and is held to 13.44 of
        // either sign with type 1.
        EXPECT_FLOAT_EQ(rig.out(0)[0], clipping == 1 ? 13.44f : 30.0f);
        EXPECT_FLOAT_EQ(rig.out(1)[0], clipping == 1 ? -13.44f : -30.0f);
    }
}

TEST(StereoDownMixerNode, ExtremeControlsKeepOutputsAndMetersFinite)
{
    // One rig serves all combinations, so a NaN or infinity caught in a smoother or follower would
    // also show up in later passes.
    MixerRig rig;
    for (float x : { 0.0f, 1.0f, 1e6f, 3e38f, INFINITY, NAN })
        for (float lv : { -1e6f, 0.0f, 1.0f, 1e6f })
            for (float p : { -1e6f, 0.0f, 0.3f, 1.0f, 1e6f, NAN })
            {
                rig.in(0).value = Vec4(x, 0.0f, -x, 0.0f);
                rig.in(1).value = Vec4(0.5f);
                rig.level(0).value = Vec4(lv);
                rig.pan(0).value = Vec4(p);
                rig.pan(1).value = Vec4(-p);
                rig.render(1);
                // Outputs are checked only for inputs up to 1e6, where the largest product of 1e12
                // fits a float easily. The meters have to stay finite for every input, NaN and
                // infinity included.
                if (std::isfinite(x) && std::fabs(x) <= 1e6f)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int l = 0; l < 4; ++l)
                            ASSERT_TRUE(std::isfinite(rig.out(c)[l])) << x << " " << lv << " " << p;
                }
                ASSERT_TRUE(std::isfinite(rig.node->peakL.load()));
                ASSERT_TRUE(std::isfinite(rig.node->peakR.load()));
                ASSERT_TRUE(std::isfinite(rig.node->correlation.load()));
            }
    // Once the input is sane again, so are the meters.
    rig.in(0).value = Vec4(0.5f, 0.0f, 0.5f, 0.0f);
    rig.level(0).value = Vec4(1.0f);
    rig.pan(0).value = Vec4(0.5f);
    // Input 1 still carries 0.5 with the NaN pan of the last pass, so the correlation has to
    // recover with that in place.
    rig.render(2000);
    EXPECT_NEAR(rig.node->correlation.load(), 1.0f, 1e-3f);
}

TEST(StereoDownMixerNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    MixerRig rig;
    rig.in(0).value = Vec4(0.5f);
    std::vector<float> out(2 * 512);
    rig.engine.renderHostBlock(out.data(), 512);
    AllocationScope scope;
    for (int block = 0; block < 20; ++block)
    {
        // The pan moves in every block, so the gliding path is covered by the allocation count
        // too.
        rig.pan(0).value = Vec4(static_cast<float>(block) * 0.05f);
        rig.engine.renderHostBlock(out.data(), 100 + block);
    }
    EXPECT_EQ(scope.count(), 0u);
}
