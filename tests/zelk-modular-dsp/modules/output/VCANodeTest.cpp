/*
 * Renders a voltage-controlled amplifier inside a small test graph and compares its two outputs
 * with a gain law computed independently in double precision. The tests build an Amplifier, set
 * constant inputs on its rig, call run, and read the result by port, frame and lane, where port 0
 * is the negative output and port 1 the positive. Separate cases cover a gain that moves within a
 * block, clipping, extreme control values and memory allocation.
 */
#include "modules/output/VCANode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace testsupport;
using zelk::ClippingType;
using zelk::VCANode;

namespace
{
// The gain law written out: 3.4 * (clamp(cv + 6 * fixed, 0, 7.6) / 7.6), to the fourth
// power with curve 1.
double gainLaw(double cv, double fixed, bool fourthPower)
{
    // The fixed offset is added before the clamp, so it shifts where the range begins and ends: cv
    // 1.9 with fixed -0.5 gives -1.1 and thus silence, while cv 10 with fixed 0.2 gives 11.2 and
    // stops at full gain, 3.4.
    const double g = std::clamp(cv + 6.0 * fixed, 0.0, 7.6) / 7.6;
    return 3.4 * (fourthPower ? g * g * g * g : g);
}

struct Amplifier
{
    // With rampedGain the gain port is wired inside the graph, so callers leave it out of the fed
    // list.
    explicit Amplifier(ClippingType clipping = ClippingType::noClipping,
                       std::vector<int> fed = { VCANode::in0, VCANode::in1, VCANode::curve, VCANode::fixedcv,
                                                VCANode::gain },
                       bool rampedGain = false)
        : rig([=](TestGraph& g) {
              auto* vca = new VCANode(&g, "vca", 0, clipping);
              if (rampedGain)
              {
                  // A gain rising by 0.01 per frame, like an envelope's attack.
                  g.addNode("ramp", new SourceNode(&g, 210, line(Vec4(), 1.0f)), 45);
                  // The source counts frames from 0 and port 212 carries that count times 0.01, so
                  // frame 100 sees a gain input of 1.
                  g.addNode("rampScale", new GainNode(&g, 211, 0.01f), 46);
                  g.getPort(211).wire(g.getPort(210));
                  g.getPort(VCANode::gain).wire(g.getPort(212));
              }
              return vca;
          },
          fed)
    {
    }
    std::vector<std::vector<Vec4>> run(int blocks) { return rig.render(blocks, { VCANode::outNeg, VCANode::outPos }); }
    VoiceModuleRig rig;
};
} // namespace

TEST(VCANode, ClaimsItsPorts)
{
    Amplifier vca;
    // In port index order, because entry k is compared with port k; a port added to the node needs
    // an entry here too, or the loop reads past the array.
    const char* names[] = { "in0", "in1", "curve", "fixedcv", "gain", "out_neg", "out_pos" };
    for (int k = 0; k < VCANode::portCount; ++k)
        EXPECT_EQ(vca.rig.port(k).name, names[k]);
    EXPECT_EQ(vca.rig.port(VCANode::outPos).direction, 2);
    EXPECT_EQ(vca.rig.module->getPortCount(), 7);
}

// out_pos = (in0 - in1) * G and out_neg its exact negative, over the whole gain range,
// both curves and a fixed CV offset.
TEST(VCANode, GainLawScalesTheInputDifference)
{
    const Vec4 in0(0.5f, -0.25f, 1.0f, 0.1f);
    const Vec4 in1(0.1f, 0.0f, -0.2f, 0.0f);
    // Curve 0.5 must still give the linear law: of these three values only 1 selects the fourth
    // power.
    for (float curve : { 0.0f, 1.0f, 0.5f })
        for (float fixed : { 0.0f, 0.2f, -0.5f })
            for (float cv : { -1.0f, 0.0f, 1.9f, 3.8f, 7.6f, 10.0f })
            {
                Amplifier vca;
                vca.rig.set(VCANode::in0, in0);
                vca.rig.set(VCANode::in1, in1);
                vca.rig.set(VCANode::curve, curve);
                vca.rig.set(VCANode::fixedcv, Vec4(fixed, 5.0f, 5.0f, 5.0f)); // only frame 0 of lane 0 counts
                vca.rig.set(VCANode::gain, cv);
                const auto r = vca.run(1);
                const double g = gainLaw(cv, fixed, curve == 1.0f);
                for (int lane = 0; lane < 4; ++lane)
                {
                    const double expected = (in0[lane] - in1[lane]) * g;
                    EXPECT_NEAR(r[1][100][lane], expected, 1e-5) << "cv " << cv << " curve " << curve << " fixed " << fixed;
                    // Equality also holds at zero gain, since 0 and -0 compare equal.
                    EXPECT_EQ(r[0][100][lane], -r[1][100][lane]);
                }
            }
    // Half range with curve 1: 3.4 * 0.5^4 = 0.2125.
    EXPECT_NEAR(gainLaw(3.8, 0.0, true), 0.2125, 1e-9);
}

// The gain follows its input frame by frame; unconnected it reads 0 (silence).
TEST(VCANode, GainIsAppliedPerFrame)
{
    Amplifier vca(ClippingType::noClipping, { VCANode::in0 }, true);
    vca.rig.set(VCANode::in0, 0.5f);
    const auto r = vca.run(1);
    // The ramp ends at 5.11, below the 7.6 limit, so each frame has its own expected gain.
    for (int f = 0; f < 512; ++f)
        ASSERT_NEAR(r[1][static_cast<size_t>(f)][0], 0.5 * gainLaw(0.01 * f, 0.0, false), 1e-5) << f;

    Amplifier silent(ClippingType::noClipping, { VCANode::in0 });
    silent.rig.set(VCANode::in0, 1.0f);
    const auto quiet = silent.run(1);
    for (const Vec4& v : quiet[1])
        ASSERT_EQ(v[0], 0.0f);
}

// Hard clipping holds out_neg within +-6.72; out_pos stays its negative.
TEST(VCANode, HardClippingLimitsTheOutput)
{
    Amplifier vca(ClippingType::hardClipping);
    // Full gain is 3.4, so lanes 0 and 1 would reach 10.2 in size and are clipped, while lane 2
    // passes at 3.4.
    vca.rig.set(VCANode::in0, Vec4(3.0f, -3.0f, 1.0f, 0.0f));
    vca.rig.set(VCANode::gain, 7.6f);
    const auto r = vca.run(1);
    EXPECT_FLOAT_EQ(r[0][0][0], -6.72f);
    EXPECT_FLOAT_EQ(r[0][0][1], 6.72f);
    EXPECT_FLOAT_EQ(r[0][0][2], -3.4f);
    EXPECT_FLOAT_EQ(r[1][0][0], 6.72f);
}

TEST(VCANode, AnyControlValueGivesFiniteBoundedOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float extremes[] = { -1e30f, 1e30f, -inf, inf, nan, 0.0f, 1.0f, 7.6f };
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> wide(-10.0f, 10.0f);
    // Picks 0 to 7 take an extreme and 8 to 11 an ordinary value, so about two thirds of the
    // controls are extreme.
    std::uniform_int_distribution<int> pick(0, 11);
    auto control = [&] {
        const int k = pick(rng);
        return k < 8 ? extremes[k] : wide(rng);
    };
    for (auto clipping : { ClippingType::noClipping, ClippingType::hardClipping })
    {
        // One amplifier runs all 200 blocks, so a NaN caught in its state would show up in later
        // blocks.
        Amplifier vca(clipping);
        for (int block = 0; block < 200; ++block)
        {
            vca.rig.set(VCANode::in0, Vec4(wide(rng), wide(rng), wide(rng), wide(rng)));
            vca.rig.set(VCANode::in1, Vec4(wide(rng), wide(rng), wide(rng), wide(rng)));
            for (int input : { VCANode::curve, VCANode::fixedcv, VCANode::gain })
                vca.rig.set(input, Vec4(control(), control(), control(), control()));
            const auto r = vca.run(1);
            for (const auto& port : r)
                for (const Vec4& v : port)
                    for (int lane = 0; lane < 4; ++lane)
                        ASSERT_TRUE(std::isfinite(v[lane]) && std::fabs(v[lane]) <= 68.0f) << block;
        }
    }
}

TEST(VCANode, ProcessAllocatesNothing)
{
    Amplifier vca;
    vca.rig.set(VCANode::gain, 3.0f);
    // Rendered before counting starts, so allocations made by the first block are not counted.
    vca.run(1);
    const size_t allocations = allocationsWhileRendering(vca.rig.engine, 0, 20, fullBlocks, [&](int block) {
        vca.rig.set(VCANode::curve, block % 2 == 0 ? 1.0f : 0.0f);
    });
    EXPECT_EQ(allocations, 0u);
}
