/*
 * Drives a relay node with known four-lane values and checks that each output lane is exactly 0 or
 * 1, depending on how the input compares with a threshold. The rig feeds the relay from a source
 * on port 3 and a parameter on port 4, both wired up while the harness is being built. Tests then
 * change the invert flag, the parameter or the source's frames directly before they render.
 */
#include "RelayNode.h"

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
struct RelayRig
{
    RelayRig(std::vector<Vec4> input, float threshold)
        : engine({ 4, 8, 2 }, [&, this](TestGraph& g) {
              source = new SourceNode(&g, 3, sequence(std::move(input)));
              g.addNode("velocity", source, 0);
              // The threshold under test goes in as the parameter's default, so it holds from the
              // first frame on.
              g.addKParam("synthAccentRelayThreshold", 1, 4, 0.0f, 1.0f, threshold, 0, {});
              node = new zelk::RelayNode(&g, 0);
              g.addNode("synthAccentRelay", node, 2);
              g.getPort(zelk::RelayNode::inputPort).wire(g.getPort(3));
              g.getPort(zelk::RelayNode::thresholdInPort).wire(g.getPort(4));
          })
    {
    }

    std::vector<Vec4> out(int frames) { return engine.capturePortLanes(zelk::RelayNode::outputPort, frames); }

    SourceNode* source = nullptr;
    zelk::RelayNode* node = nullptr;
    // Declared last because its constructor fills source and node through the callback; their null
    // initializers have to run before that.
    EngineHarness engine;
};
} // namespace

TEST(RelayNode, GatesEachLaneAtTheThreshold)
{
    // A value equal to the threshold opens the gate, so 0.75 gives 1 and 0.7499 gives 0. NaN
    // counts as closed.
    const std::vector<Vec4> velocities { Vec4(0.75f, 0.7499f, 1.0f, 0.0f), Vec4(-1.0f, 0.76f, 0.75f, 0.5f),
                                         Vec4(NAN, 2.0f, 0.7f, 0.75f) };
    const float expected[3][4] = { { 1, 0, 1, 0 }, { 0, 1, 1, 0 }, { 0, 1, 0, 1 } };
    RelayRig rig(velocities, 0.75f);
    EXPECT_EQ(rig.node->name, "synthAccentRelay");
    const auto y = rig.out(3);
    for (int i = 0; i < 3; ++i)
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(y[static_cast<size_t>(i)][l], expected[i][l]) << "frame " << i << " lane " << l;
}

TEST(RelayNode, InvertedRelayOpensBelowTheThreshold)
{
    RelayRig rig({ Vec4(0.75f, 0.7499f, 1.0f, 0.0f) }, 0.75f);
    // Inverting swaps both sides of the comparison, the equal case included: 0.75 now gives 0.
    rig.node->invert = 1;
    const Vec4 y = rig.out(1)[0];
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(y[1], 1.0f);
    EXPECT_EQ(y[2], 0.0f);
    EXPECT_EQ(y[3], 1.0f);
}

TEST(RelayNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    RelayRig rig({ Vec4(0.8f) }, 0.5f);
    std::vector<float> out(2 * 512);
    rig.engine.renderHostBlock(out.data(), 512);
    AllocationScope scope;
    for (int block = 0; block < 20; ++block)
        rig.engine.renderHostBlock(out.data(), 100 + block);
    EXPECT_EQ(scope.count(), 0u);
}

TEST(RelayNode, OutputIsAlwaysZeroOrOneForExtremeInputsAndThresholds)
{
    std::vector<Vec4> inputs;
    // Negating and halving x puts both infinities and NaN into several lanes, while lane 3 stays
    // an ordinary 0.25.
    for (float x : { -INFINITY, -1e30f, -1.0f, 0.0f, 0.5f, 1.0f, 1e30f, INFINITY, NAN })
        inputs.push_back(Vec4(x, -x, x * 0.5f, 0.25f));
    RelayRig rig(inputs, 0.5f);
    zelk::Param* threshold = rig.engine.graph.getParam("synthAccentRelayThreshold");
    for (float t : { -1e6f, 0.0f, 0.5f, 1.0f, 1e6f })
        for (int invert = 0; invert < 2; ++invert)
        {
            threshold->setValue(t);
            rig.node->invert = invert;
            // The source gets the frames again for each of the ten threshold and invert pairs,
            // since the render before has already played them.
            rig.source->play(inputs);
            for (const Vec4& v : rig.out(static_cast<int>(inputs.size())))
                for (int l = 0; l < 4; ++l)
                    ASSERT_TRUE(v[l] == 0.0f || v[l] == 1.0f) << t << " " << invert;
        }
}
