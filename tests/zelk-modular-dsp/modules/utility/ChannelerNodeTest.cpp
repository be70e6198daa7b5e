/*
 * Checks how a configuration number picks the input lane and gain behind each output lane, and
 * that changing it on a running node rewrites only part of those settings. ChannelerRig feeds the
 * lanes 1, 2, 3 and 4, so an output value names the lane it came from and 0 means silenced. What
 * setConfiguration gives thus depends on the configurations set before it, which is why the table
 * tests build a rig per case.
 */
#include "modules/utility/ChannelerNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace testsupport;

namespace
{
struct ChannelerRig : ModuleRig
{
    explicit ChannelerRig(int configuration)
        : ModuleRig(
              [configuration](TestGraph& g) {
                  // The cast lets the tests pass numbers outside the enumeration, such as 99 and
                  // -3, which act as the identity on a new node.
                  return new zelk::ChannelerNode(&g, "channeler", 0, static_cast<zelk::ChannelerConfiguration>(configuration));
              },
              { zelk::ChannelerNode::inPort })
    {
        set(zelk::ChannelerNode::inPort, Vec4(1.0f, 2.0f, 3.0f, 4.0f));
    }

    zelk::ChannelerNode& channeler() { return node<zelk::ChannelerNode>(); }
    Vec4 out() { return nextBlockFrame(zelk::ChannelerNode::outPort, 5); }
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
    const Case cases[] = {
        { 0, { 1, 1, 2, 2 } },  { 1, { 1, 2, 0, 0 } },  { 2, { 1, 2, 0, 0 } },  { 3, { 1, 2, 0, 0 } },
        { 4, { 3, 4, 0, 0 } },  { 5, { 1, 1, 1, 1 } },  { 6, { 2, 2, 2, 2 } },  { 7, { 3, 3, 3, 3 } },
        { 8, { 4, 4, 4, 4 } },  { 9, { 1, 3, 0, 0 } },  { 10, { 1, 0, 2, 0 } }, { 11, { 1, 2, 0, 0 } },
        { 12, { 1, 2, 3, 4 } }, { 99, { 1, 2, 3, 4 } }, { -3, { 1, 2, 3, 4 } },
    };
    for (const Case& c : cases)
    {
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
    // On a new node configuration 5 gives 1, 1, 1, 1. After 9, which silences lanes 2 and 3, it
    // gives 1, 1, 0, 0: it points the lanes at input lane 0 but leaves the gains of the last two
    // as they were.
    const Case cases[] = {
        { 9, 5, { 1, 1, 0, 0 } },  // the silent lanes 2 and 3 stay silent
        { 10, 0, { 1, 0, 2, 0 } }, // lanes 1 and 3 stay silent
        { 4, 99, { 1, 2, 0, 0 } }, // identity lanes, gains left from configuration 4
        { 10, 3, { 1, 0, 0, 0 } }, // lane 1's gain stays 0 from configuration 10
    };
    for (const Case& c : cases)
    {
        ChannelerRig rig(c.first);
        // Renders once under the first configuration, so the second one meets a node that is
        // already running.
        rig.out();
        rig.channeler().setConfiguration(c.second);
        expectLanes(rig.out(), c.lanes, (std::to_string(c.first) + " then " + std::to_string(c.second)).c_str());
    }
}

TEST(ChannelerNode, SwitchingBetweenVoiceLanesWhileRunning)
{
    ChannelerRig rig(5);
    // 5 and 6 each rewrite what the other one set, so the result is the same in each round.
    const float lane0[4] = { 1, 1, 1, 1 }, lane1[4] = { 2, 2, 2, 2 };
    for (int round = 0; round < 3; ++round)
    {
        rig.channeler().setConfiguration(5);
        expectLanes(rig.out(), lane0, "5");
        rig.channeler().setConfiguration(6);
        expectLanes(rig.out(), lane1, "6");
    }
}

TEST(ChannelerNode, ExtremeInputsStayFiniteInEveryConfiguration)
{
    for (int configuration = 0; configuration < 13; ++configuration)
    {
        ChannelerRig rig(configuration);
        // 3e38 is close to the largest float, about 3.4e38, so adding lanes 0 and 2, 3e38 and
        // 1.5e38, would already overflow to infinity.
        for (float x : { -3e38f, -1e6f, 0.0f, 1e6f, 3e38f })
        {
            rig.set(zelk::ChannelerNode::inPort, Vec4(x, -x, x * 0.5f, 1.0f));
            const Vec4 y = rig.out();
            for (int l = 0; l < 4; ++l)
                ASSERT_TRUE(std::isfinite(y[l])) << configuration << " " << x;
        }
    }
}

TEST(ChannelerNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    ChannelerRig rig(9);
    const size_t allocations = allocationsWhileRendering(rig.engine, 512, 20, growingBlocks, [&](int block) {
        // Changing the configuration from the callback makes the run cover switching as well as
        // steady rendering.
        rig.channeler().setConfiguration(block % 13);
    });
    EXPECT_EQ(allocations, 0u);
}

// Zeros in rest the channeler on zeros out, in every configuration; the output is the full
// render's through the rest, a wake in mid-block and a configuration changed while resting.
TEST(ChannelerNode, RestsOnExactZerosWithTheFramesOfTheFullRender)
{
    for (int configuration = 0; configuration <= zelk::channelerIdentity; ++configuration)
    {
        std::vector<Vec4> renders[2];
        for (int rest = 0; rest < 2; ++rest)
        {
            ChannelerRig rig(configuration);
            rig.engine.graph.restOutputStage = static_cast<uint8_t>(rest);
            rig.input(zelk::ChannelerNode::inPort).setFunction([](int64_t k) {
                // Frames 700 to 3170 are zero, so blocks 2 to 5 are wholly silent and the signal
                // returns at frame 99 of block 6. The four lanes carry different multiples of x,
                // so a swapped lane shows.
                const bool quiet = k >= 700 && k < 512 * 6 + 99;
                const float x = static_cast<float>(k % 97) - 48.0f;
                return quiet ? Vec4() : Vec4(x, 2.0f * x, -x, 0.5f * x);
            });
            for (int b = 0; b < 9; ++b)
            {
                // Falls in the silent stretch: the new lanes and gains must already hold at the
                // first frame after it.
                if (b == 4)
                    rig.channeler().setConfiguration((configuration + 5) % (zelk::channelerIdentity + 1));
                rig.renderBlocks(1);
                const Vec4* out = rig.port(zelk::ChannelerNode::outPort).main;
                renders[rest].insert(renders[rest].end(), out, out + 512);
            }
        }
        ASSERT_EQ(renders[0].size(), renders[1].size());
        for (size_t k = 0; k < renders[0].size(); ++k)
            for (int l = 0; l < 4; ++l)
                ASSERT_EQ(std::bit_cast<uint32_t>(renders[0][k][l]), std::bit_cast<uint32_t>(renders[1][k][l]))
                    << "configuration " << configuration << " frame " << k << " lane " << l;
    }
}
