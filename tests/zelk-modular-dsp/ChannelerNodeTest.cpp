/*
 * Feeds the constant lanes 1, 2, 3, 4 through a ChannelerNode, so that each output value names the
 * input lane it came from and 0 means a silenced lane. The tests cover each configuration on a new
 * node, then what a node keeps from one configuration to the next, and last extreme inputs and
 * allocations.
 */
#include "ChannelerNode.h"

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
struct ChannelerRig
{
    // Takes a plain int so that tests can pass values outside the known configurations, such as 99
    // and -3.
    explicit ChannelerRig(int configuration)
        : engine({ 4, 8, 1 }, [=, this](TestGraph& g) {
              source = new SourceNode(&g, 2, Vec4(1.0f, 2.0f, 3.0f, 4.0f));
              g.addNode("source", source, 0);
              node = new zelk::ChannelerNode(&g, "channeler", 0, static_cast<zelk::ChannelerConfiguration>(configuration));
              g.addNode("channeler", node, 1);
              g.getPort(zelk::ChannelerNode::inPort).wire(g.getPort(2));
          })
    {
    }

    // Renders one block, so a source value or configuration set before the call is in effect, and
    // reads the port; the audio in o is dropped.
    Vec4 out()
    {
        std::vector<float> o(2 * 128);
        engine.renderHostBlock(o.data(), 128);
        return engine.graph.getPort(zelk::ChannelerNode::outPort).main[5];
    }

    // Declared before engine, whose constructor fills them through the lambda; the other order
    // would reset them to nullptr.
    SourceNode* source = nullptr;
    zelk::ChannelerNode* node = nullptr;
    EngineHarness engine;
};

void expectLanes(Vec4 y, const float (&expected)[4], const char* what)
{
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(y[l], expected[l]) << what << " lane " << l;
}
} // namespace

TEST(ChannelerNode, ConfigurationsMoveAndSilenceLanes)
{
    struct Case
    {
        int configuration;
        float lanes[4]; // from input lanes (1, 2, 3, 4)
    };
    // Configuration 9, for example, moves input lane 2 into lane 1 and silences the rest: 1, 3, 0,
    // 0. The unknown values 99 and -3 pass all lanes through on a new node.
    const Case cases[] = {
        { 0, { 1, 1, 2, 2 } },  { 1, { 1, 2, 0, 0 } },  { 2, { 1, 2, 0, 0 } },  { 3, { 1, 2, 0, 0 } },
        { 4, { 3, 4, 0, 0 } },  { 5, { 1, 1, 1, 1 } },  { 6, { 2, 2, 2, 2 } },  { 7, { 3, 3, 3, 3 } },
        { 8, { 4, 4, 4, 4 } },  { 9, { 1, 3, 0, 0 } },  { 10, { 1, 0, 2, 0 } }, { 11, { 1, 2, 0, 0 } },
        { 12, { 1, 2, 3, 4 } }, { 99, { 1, 2, 3, 4 } }, { -3, { 1, 2, 3, 4 } },
    };
    for (const Case& c : cases)
    {
        // A new rig for each case, because a node carries settings over from its earlier
        // configurations.
        ChannelerRig rig(c.configuration);
        expectLanes(rig.out(), c.lanes, std::to_string(c.configuration).c_str());
    }
}

TEST(ChannelerNode, LanesAndGainsThatAConfigurationDoesNotRewriteKeepEarlierSettings)
{
    struct Case
    {
        int first, second;
        float lanes[4];
    };
    // On a new node configuration 0 gives 1, 1, 2, 2; after 10 it gives 1, 0, 2, 0, since it picks
    // the lanes but does not raise the gains that 10 set to 0.
    const Case cases[] = {
        { 9, 5, { 1, 1, 0, 0 } },  // the silent lanes 2 and 3 stay silent
        { 10, 0, { 1, 0, 2, 0 } }, // lanes 1 and 3 stay silent
        { 4, 99, { 1, 2, 0, 0 } }, // identity lanes, gains left from configuration 4
        { 10, 3, { 1, 0, 0, 0 } }, // lane 1's gain stays 0 from configuration 10
    };
    for (const Case& c : cases)
    {
        ChannelerRig rig(c.first);
        // Renders once under the first configuration, so the switch happens on a node that has
        // already run.
        rig.out();
        rig.node->setConfiguration(c.second);
        expectLanes(rig.out(), c.lanes, (std::to_string(c.first) + " then " + std::to_string(c.second)).c_str());
    }
}

TEST(ChannelerNode, SwitchingBetweenVoiceLanesWhileRunning)
{
    // Configurations 5 and 6 silence no lane on a new node, so switching between them leaves
    // nothing behind and each round gives the same result.
    ChannelerRig rig(5);
    const float lane0[4] = { 1, 1, 1, 1 }, lane1[4] = { 2, 2, 2, 2 };
    for (int round = 0; round < 3; ++round)
    {
        rig.node->setConfiguration(5);
        expectLanes(rig.out(), lane0, "5");
        rig.node->setConfiguration(6);
        expectLanes(rig.out(), lane1, "6");
    }
}

TEST(ChannelerNode, ExtremeInputsStayFiniteInEveryConfiguration)
{
    for (int configuration = 0; configuration < 13; ++configuration)
    {
        ChannelerRig rig(configuration);
        // 3e38 is close to the largest float, about 3.4e38: adding two such lanes of the same
        // sign, or a gain of 1.2, would already overflow to infinity.
        for (float x : { -3e38f, -1e6f, 0.0f, 1e6f, 3e38f })
        {
            rig.source->value = Vec4(x, -x, x * 0.5f, 1.0f);
            const Vec4 y = rig.out();
            for (int l = 0; l < 4; ++l)
                ASSERT_TRUE(std::isfinite(y[l])) << configuration << " " << x;
        }
    }
}

TEST(ChannelerNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    ChannelerRig rig(9);
    std::vector<float> out(2 * 512);
    rig.engine.renderHostBlock(out.data(), 512);
    AllocationScope scope;
    for (int block = 0; block < 20; ++block)
    {
        // The switch lies inside the counted scope, so setConfiguration may not allocate either.
        // Twenty blocks go through all 13 configurations, then 0 to 6 again.
        rig.node->setConfiguration(block % 13);
        rig.engine.renderHostBlock(out.data(), 100 + block);
    }
    EXPECT_EQ(scope.count(), 0u);
}
