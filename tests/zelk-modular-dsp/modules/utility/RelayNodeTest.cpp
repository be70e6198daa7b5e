/*
 * Checks that the relay turns each input lane into 1 or 0 by comparing it with a threshold, or the
 * reverse when inverted. The threshold arrives through a parameter that RelayRig wires to the
 * relay's port, so a test can change it by name; play replaces the input frames and out renders
 * the result.
 */
#include "modules/utility/RelayNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
struct RelayRig : ModuleRig
{
    RelayRig(std::vector<Vec4> input, float threshold)
        : ModuleRig(
              [threshold](TestGraph& g) {
                  g.addKParam("synthAccentRelayThreshold", firstFreeNode, firstFreePort, 0.0f, 1.0f, threshold, 0, {});
                  auto* relay = new zelk::RelayNode(&g, 0);
                  relay->name = "synthAccentRelay";
                  // The relay must exist first, since constructing it is what adds the port being
                  // wired here.
                  g.getPort(zelk::RelayNode::thresholdInPort).wire(g.getPort(firstFreePort));
                  return relay;
              },
              { zelk::RelayNode::inputPort })
    {
        play(std::move(input));
    }

    void play(std::vector<Vec4> velocities) { ModuleRig::input(zelk::RelayNode::inputPort).play(std::move(velocities)); }
    zelk::RelayNode& relay() { return node<zelk::RelayNode>(); }
    std::vector<Vec4> out(int frames) { return lanes(zelk::RelayNode::outputPort, frames); }
};
} // namespace

TEST(RelayNode, GatesEachLaneAtTheThreshold)
{
    // A lane exactly at the threshold counts as open: 0.75 gives 1 and 0.7499 gives 0. NaN
    // compares false with any threshold and gives 0.
    const std::vector<Vec4> velocities { Vec4(0.75f, 0.7499f, 1.0f, 0.0f), Vec4(-1.0f, 0.76f, 0.75f, 0.5f),
                                         Vec4(NAN, 2.0f, 0.7f, 0.75f) };
    const float expected[3][4] = { { 1, 0, 1, 0 }, { 0, 1, 1, 0 }, { 0, 1, 0, 1 } };
    RelayRig rig(velocities, 0.75f);
    EXPECT_EQ(rig.relay().name, "synthAccentRelay");
    const auto y = rig.out(3);
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(y[static_cast<size_t>(i)][l], expected[i][l]) << "frame " << i << " lane " << l;
}

TEST(RelayNode, InvertedRelayOpensBelowTheThreshold)
{
    // The first frame of the test above with the opposite result, including 0.75 itself, which is
    // now closed.
    RelayRig rig({ Vec4(0.75f, 0.7499f, 1.0f, 0.0f) }, 0.75f);
    rig.relay().invert = 1;
    const Vec4 y = rig.out(1)[0];
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(y[1], 1.0f);
    EXPECT_EQ(y[2], 0.0f);
    EXPECT_EQ(y[3], 1.0f);
}

TEST(RelayNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    RelayRig rig({ Vec4(0.8f) }, 0.5f);
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 512, 20, growingBlocks), 0u);
}

TEST(RelayNode, OutputIsAlwaysZeroOrOneForExtremeInputsAndThresholds)
{
    std::vector<Vec4> inputs;
    // Lane 1 holds the opposite sign and lane 2 half the value, so infinities of both signs and
    // NaN reach several lanes.
    for (float x : { -INFINITY, -1e30f, -1.0f, 0.0f, 0.5f, 1.0f, 1e30f, INFINITY, NAN })
        inputs.push_back(Vec4(x, -x, x * 0.5f, 0.25f));
    RelayRig rig(inputs, 0.5f);
    zelk::Param* threshold = rig.engine.graph.getParam("synthAccentRelayThreshold");
    // Two of the thresholds lie far outside the parameter's own 0 to 1 range; the test asks only
    // that the output is 0 or 1, not which of them.
    for (float t : { -1e6f, 0.0f, 0.5f, 1.0f, 1e6f })
        for (int invert = 0; invert < 2; ++invert)
        {
            threshold->setValue(t);
            rig.relay().invert = invert;
            rig.play(inputs);
            for (const Vec4& v : rig.out(static_cast<int>(inputs.size())))
                for (int l = 0; l < 4; ++l)
                    ASSERT_TRUE(v[l] == 0.0f || v[l] == 1.0f) << t << " " << invert;
        }
}
