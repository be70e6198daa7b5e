/*
 * Checks a two-input stereo mixer: its level, balance and mute controls, its optional hard clip,
 * and the peak and correlation meters it publishes. Each input carries left in lane 0 and right in
 * lane 2, while the four lanes of an output are separate mixes, one per lane of the level control.
 * The balance glides and the meters are smoothed, so tests render many blocks before comparing
 * settled values and few when the transition itself matters. The last test compares a render that
 * may rest on silence with one that computes throughout.
 */
#include "modules/output/StereoDownMixerNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace testsupport;

namespace
{
// Inputs in0, in1, level0, level1, pan0, pan1, mute0, mute1 (ports 0 ... 7) from constants.
struct MixerRig : ModuleRig
{
    // The clipping type is fixed when the node is built, so a test that compares types needs a new
    // rig for each.
    explicit MixerRig(int clipping = zelk::noClipping)
        : ModuleRig([clipping](TestGraph& g) { return new zelk::StereoDownMixerNode(&g, 0, clipping); },
                    { 0, 1, 2, 3, 4, 5, 6, 7 })
    {
        // Neutral settings, so a test sets only what it studies: silent inputs, levels 1, pans
        // centred at 0.5, mutes off.
        const Vec4 defaults[8] = { Vec4(), Vec4(), Vec4(1.0f), Vec4(1.0f), Vec4(0.5f), Vec4(0.5f), Vec4(), Vec4() };
        for (int i = 0; i < 8; ++i)
            set(i, defaults[i]);
    }

    SourceNode& in(int c) { return input(c); }
    SourceNode& level(int c) { return input(2 + c); }
    SourceNode& pan(int c) { return input(4 + c); }
    SourceNode& mute(int c) { return input(6 + c); }

    zelk::StereoDownMixerNode& mixer() { return node<zelk::StereoDownMixerNode>(); }
    // Reads the last frame of a 512-frame block, where a glide has advanced furthest.
    Vec4 out(int c) { return port(zelk::StereoDownMixerNode::out0Port + c).main[511]; }
};
} // namespace

TEST(StereoDownMixerNode, BalanceFollowsTheCosineLawAndFoldsTheFarSideIn)
{
    const float L = 0.3f, R = 0.7f;
    for (float p : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f, -2.0f, 3.0f })
    {
        const float q = std::clamp(p, 0.0f, 1.0f);
        // g rises from 0 at q = 0 through 0.5 at 0.25 to 1 at the centre, then falls back to 0 at
        // q = 1. Only the side turned away from is scaled by it, and what that side loses is added
        // to the other. For q = 0.25, a = 0.5 and b = 1, so left is 0.3 + 0.35 = 0.65 and right
        // 0.35; the two still sum to L + R.
        const float g = 0.5f * std::cos(2.0f * static_cast<float>(M_PI) * q + static_cast<float>(M_PI)) + 0.5f;
        const float a = q > 0.5f ? 1.0f : g, b = q < 0.5f ? 1.0f : g;
        MixerRig rig;
        rig.in(0).set(Vec4(L, 0.0f, R, 0.0f));
        rig.pan(0).set(Vec4(p));
        rig.renderBlocks(80); // the pan glide from 0 settles
        EXPECT_NEAR(rig.out(0)[0], L * b + R * (1.0f - a), 1e-5f) << p;
        EXPECT_NEAR(rig.out(1)[0], R * a + L * (1.0f - b), 1e-5f) << p;
    }
    // The named points: centre passes, hard left sums to the left, hard right to the right.
    MixerRig rig;
    // One rig serves all three positions, so each glide starts from the previous balance and needs
    // its own 80 blocks to settle.
    rig.in(0).set(Vec4(L, 0.0f, R, 0.0f));
    rig.renderBlocks(80);
    EXPECT_NEAR(rig.out(0)[0], L, 1e-6f);
    EXPECT_NEAR(rig.out(1)[0], R, 1e-6f);
    rig.pan(0).set(Vec4(0.0f));
    rig.renderBlocks(80);
    EXPECT_NEAR(rig.out(0)[0], L + R, 1e-6f);
    EXPECT_NEAR(rig.out(1)[0], 0.0f, 1e-6f);
    rig.pan(0).set(Vec4(1.0f));
    rig.renderBlocks(80);
    EXPECT_NEAR(rig.out(0)[0], 0.0f, 1e-6f);
    EXPECT_NEAR(rig.out(1)[0], L + R, 1e-6f);
}

TEST(StereoDownMixerNode, LevelsScaleEachLaneAndNegativeLevelsAreSilence)
{
    MixerRig rig;
    rig.in(0).set(Vec4(0.3f, 0.0f, 0.7f, 0.0f));
    rig.in(1).set(Vec4(-0.2f, 0.0f, 0.4f, 0.0f));
    // Output lane l uses level lane l on the same input pair. Lane 1 of the left output is 0.3 *
    // 0.5 - 0.2 * 0.25 = 0.1; in lane 2 the level of -1 counts as 0, not as an inversion, which
    // leaves only the -0.05 of the second input.
    rig.level(0).set(Vec4(1.0f, 0.5f, -1.0f, 2.0f));
    rig.level(1).set(Vec4(0.25f));
    rig.renderBlocks(80);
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
    rig.in(0).set(Vec4(0.3f, 0.0f, 0.7f, 0.0f));
    rig.in(1).set(Vec4(0.2f, 0.0f, -0.9f, 0.0f));
    rig.renderBlocks(80);
    // A steady level re-arms the follower every other frame: it reads the level or one
    // glide step below it.
    EXPECT_NEAR(rig.mixer().peakL.load(), 0.5f, 0.5f * 3e-4f); // |0.3 + 0.2|
    EXPECT_NEAR(rig.mixer().peakR.load(), 0.2f, 0.2f * 3e-4f); // |0.7 - 0.9|

    rig.mute(1).set(Vec4(1.0f));
    rig.renderBlocks(1);
    // One block is enough here because a mute takes effect without a glide.
    EXPECT_NEAR(rig.out(0)[0], 0.3f, 1e-6f);
    EXPECT_NEAR(rig.out(1)[0], 0.7f, 1e-6f);
    EXPECT_NEAR(rig.mixer().peakR.load(), 0.7f, 0.7f * 3e-4f); // jumps to the unmuted input alone
    // The left follower glides down from 0.5 towards the 0.3 of the unmuted input.
    rig.renderBlocks(200);
    // 200 blocks are 102400 frames, about 20 time constants at 0.0002 per frame, so nothing
    // measurable is left of the 0.2 gap.
    EXPECT_NEAR(rig.mixer().peakL.load(), 0.3f, 0.3f * 3e-4f);

    rig.mute(0).set(Vec4(1.0f));
    rig.renderBlocks(1);
    EXPECT_EQ(rig.out(0)[0], 0.0f);
    EXPECT_EQ(rig.out(1)[0], 0.0f);
}

TEST(StereoDownMixerNode, PeakFollowersJumpUpAndGlideDown)
{
    MixerRig rig;
    rig.in(0).set(Vec4(0.8f, 0.0f, -0.6f, 0.0f));
    rig.renderBlocks(1);
    const float first = rig.mixer().peakL.load();
    EXPECT_NEAR(first, 0.8f, 0.8f * 3e-4f);
    EXPECT_NEAR(rig.mixer().peakR.load(), 0.6f, 0.6f * 3e-4f);
    rig.in(0).set(Vec4());
    rig.renderBlocks(1);
    // One block of 512 frames of the one-pole with coefficient 0.0002 at 176.4 kHz.
    EXPECT_NEAR(rig.mixer().peakL.load(), first * std::pow(1.0f - 0.0002f, 512.0f), 1e-5f);
    rig.renderBlocks(2000);
    // The pure exponential would be near 1e-89, below the smallest float, so the follower must end
    // at a true zero and not stick at a tiny remainder.
    EXPECT_EQ(rig.mixer().peakL.load(), 0.0f);
}

TEST(StereoDownMixerNode, CorrelationOfTheMixSmoothedPerBlock)
{
    struct Case
    {
        Vec4 in;
        float correlation;
    };
    // Silence and a signal on one side only have no defined correlation; the meter reads both as
    // 1.
    for (const Case c : { Case { Vec4(0.5f, 0.0f, 0.5f, 0.0f), 1.0f }, Case { Vec4(0.5f, 0.0f, -0.5f, 0.0f), -1.0f },
                          Case { Vec4(), 1.0f }, Case { Vec4(0.5f, 0.0f, 0.0f, 0.0f), 1.0f } })
    {
        MixerRig rig;
        rig.in(0).set(c.in);
        rig.renderBlocks(1);
        // The smoother starts at 0 and takes one step of 0.015 per block.
        rig.renderBlocks(1500);
        EXPECT_NEAR(rig.mixer().correlation.load(), c.correlation, 1e-3f);
    }
    MixerRig rig;
    rig.in(0).set(Vec4(0.5f, 0.0f, -0.5f, 0.0f));
    rig.renderBlocks(80);
    // 81 steps from 0 towards -1 reach about -(1 - 0.985^81) = -0.71, so the bound shows the meter
    // well on its way without demanding the settled value.
    rig.renderBlocks(1);
    EXPECT_LT(rig.mixer().correlation.load(), -0.5f);
}

TEST(StereoDownMixerNode, HardClipOnlyWithClippingTypeOne)
{
    for (int clipping : { 0, 1 })
    {
        MixerRig rig(clipping);
        rig.in(0).set(Vec4(10.0f, 0.0f, -10.0f, 0.0f));
        rig.level(0).set(Vec4(3.0f));
        rig.renderBlocks(80);
        // The mix is 10 * 3 = 30 before any clip; type 1 holds it at 13.44 on either side of zero.
        EXPECT_FLOAT_EQ(rig.out(0)[0], clipping == 1 ? 13.44f : 30.0f);
        EXPECT_FLOAT_EQ(rig.out(1)[0], clipping == 1 ? -13.44f : -30.0f);
    }
}

TEST(StereoDownMixerNode, ExtremeControlsKeepOutputsAndMetersFinite)
{
    MixerRig rig;
    // One rig runs through every combination, so a NaN that entered a glide or a meter would also
    // fail the passes after it. The non-finite inputs come last.
    for (float x : { 0.0f, 1.0f, 1e6f, 3e38f, INFINITY, NAN })
        for (float lv : { -1e6f, 0.0f, 1.0f, 1e6f })
            for (float p : { -1e6f, 0.0f, 0.3f, 1.0f, 1e6f, NAN })
            {
                rig.in(0).set(Vec4(x, 0.0f, -x, 0.0f));
                rig.in(1).set(Vec4(0.5f));
                rig.level(0).set(Vec4(lv));
                rig.pan(0).set(Vec4(p));
                rig.pan(1).set(Vec4(-p));
                rig.renderBlocks(1);
                // Outputs are checked only up to 1e6, where input times level stays near 1e12. At
                // 3e38 a level of 1e6 overflows to infinity, so there only the meters have to stay
                // finite.
                if (std::isfinite(x) && std::fabs(x) <= 1e6f)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int l = 0; l < 4; ++l)
                            ASSERT_TRUE(std::isfinite(rig.out(c)[l])) << x << " " << lv << " " << p;
                }
                ASSERT_TRUE(std::isfinite(rig.mixer().peakL.load()));
                ASSERT_TRUE(std::isfinite(rig.mixer().peakR.load()));
                ASSERT_TRUE(std::isfinite(rig.mixer().correlation.load()));
            }
    // Once the input is sane again, so are the meters.
    rig.in(0).set(Vec4(0.5f, 0.0f, 0.5f, 0.0f));
    rig.level(0).set(Vec4(1.0f));
    rig.pan(0).set(Vec4(0.5f));
    // Input 1 still plays 0.5 with the NaN pan of the last pass, and the correlation must reach 1
    // regardless.
    rig.renderBlocks(2000);
    EXPECT_NEAR(rig.mixer().correlation.load(), 1.0f, 1e-3f);
}

TEST(StereoDownMixerNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    MixerRig rig;
    rig.in(0).set(Vec4(0.5f));
    // Moving the pan during the count includes the gliding balance in what must not allocate.
    const size_t allocations = allocationsWhileRendering(rig.engine, 512, 20, growingBlocks, [&](int block) {
        rig.pan(0).set(Vec4(static_cast<float>(block) * 0.05f));
    });
    EXPECT_EQ(allocations, 0u);
}

// Exact zeros in (or a muted input), once the meters have fallen and the balances settled,
// rest the mixer: outputs and meters are those of the full render at every block, through a
// pan move during the rest and a sound that starts again in mid-block.
TEST(StereoDownMixerNode, RestsOnExactZerosWithTheFramesOfTheFullRender)
{
    // The sound stops at frame 100 of block 20 and returns at frame 300 of block 2400. Both fall
    // inside a block, so a block that is only partly silent has to be computed.
    const int64_t stop = 512 * 20 + 100, wake = 512 * 2400 + 300;
    struct Block
    {
        std::vector<Vec4> out[2];
        float peakL, peakR, correlation;
        bool rested;
    };
    std::vector<Block> renders[2];
    for (int rest = 0; rest < 2; ++rest)
    {
        MixerRig rig;
        // Run 0 computes every block and serves as the reference; run 1 is allowed to rest.
        rig.engine.graph.restOutputStage = static_cast<uint8_t>(rest);
        rig.in(0).setFunction([&](int64_t k) {
            if (k >= stop && k < wake)
                return Vec4();
            const float x = 0.4f * std::sin(0.01f * static_cast<float>(k));
            // The right side is inverted, so the correlation heads for -1 during the sound and has
            // to climb back to 1 in the silence, identically in both runs.
            return Vec4(x, 0.0f, -0.5f * x, 0.0f);
        });
        // This input is never zero, but it is muted, so it must not keep the mixer from resting.
        rig.in(1).set(Vec4(0.7f));
        rig.mute(1).set(Vec4(1.0f));
        rig.level(0).set(Vec4(0.8f));
        for (int b = 0; b < 2420; ++b)
        {
            if (b == 1800)
                rig.pan(0).set(Vec4(0.3f)); // the balance glides while the input is silent
            rig.renderBlocks(1);
            Block block { {}, rig.mixer().peakL.load(), rig.mixer().peakR.load(), rig.mixer().correlation.load(),
                          rig.mixer().restedLastBlock() };
            for (int c = 0; c < 2; ++c)
            {
                // The frames are copied because the port's buffer is written again by the next
                // block.
                const Vec4* out = rig.port(zelk::StereoDownMixerNode::out0Port + c).main;
                block.out[c].assign(out, out + 512);
            }
            renders[rest].push_back(block);
        }
    }
    int restedBlocks = 0;
    for (size_t b = 0; b < renders[0].size(); ++b)
    {
        const Block &full = renders[0][b], &resting = renders[1][b];
        // Without this check the reference could rest too, and the comparison would prove nothing.
        ASSERT_FALSE(full.rested);
        restedBlocks += resting.rested ? 1 : 0;
        ASSERT_EQ(full.peakL, resting.peakL) << b;
        ASSERT_EQ(full.peakR, resting.peakR) << b;
        ASSERT_EQ(full.correlation, resting.correlation) << b;
        // Comparing bits tells -0 from +0, which a float comparison would treat as equal.
        for (int c = 0; c < 2; ++c)
            for (size_t f = 0; f < 512; ++f)
                for (int l = 0; l < 4; ++l)
                    ASSERT_EQ(std::bit_cast<uint32_t>(full.out[c][f][l]), std::bit_cast<uint32_t>(resting.out[c][f][l]))
                        << "block " << b << " frame " << f;
    }
    EXPECT_GT(restedBlocks, 300); // from the meters' fall to the pan move, and after its glide
    // The mixer has to leave its rest in the very block where the pan moves, although the input is
    // still silent, or the glide would start late.
    EXPECT_FALSE(renders[1][1800].rested);
    EXPECT_FALSE(renders[1].back().rested);
}
