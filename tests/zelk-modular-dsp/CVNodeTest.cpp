/*
 * Runs a CVNode inside a small engine, fed by two constant sources, and reads the node's output
 * port directly instead of the rendered audio. Tests change the source value or the clipping
 * switch between renders, and the next call of out() shows the effect.
 */
#include "CVNode.h"

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
struct CvRig
{
    CvRig()
        : engine({ 4, 8, 2 }, [this](TestGraph& g) {
              source = new SourceNode(&g, 3, Vec4());
              level = new SourceNode(&g, 4, Vec4(0.25f));
              g.addNode("source", source, 0);
              g.addNode("level", level, 1);
              node = new zelk::CVNode(&g, "cv0", 0, zelk::hardClipping);
              g.addNode("cv0", node, 2);
              g.getPort(zelk::CVNode::inPort).wire(g.getPort(3));
              g.getPort(zelk::CVNode::levelPort).wire(g.getPort(4));
          })
    {
    }

    Vec4 out()
    {
        std::vector<float> o(2 * 128);
        engine.renderHostBlock(o.data(), 128);
        return engine.graph.getPort(zelk::CVNode::outPort).main[9];
    }

    // These must stay above engine: its constructor runs the lambda that sets them, and members
    // are initialised in order of declaration. Below it, their nullptr initialisers would wipe the
    // pointers again.
    SourceNode *source = nullptr, *level = nullptr;
    zelk::CVNode* node = nullptr;
    EngineHarness engine;
};
} // namespace

TEST(CVNode, CopiesItsInputWhateverTheLevelAndClipsOnlyWhenSwitchedOn)
{
    CvRig rig;
    EXPECT_FALSE(rig.node->clipping); // the constructor's clipping type is not kept
    struct Case
    {
        float in;
        float unclipped, clipped;
    };
    // The level is 0.25 throughout, yet 0.5 comes out as 0.5 and not 0.125. Lane 1 carries the
    // negated input, so each case tries both signs: -20 clips to -13.44 in lane 0 and +13.44 in
    // lane 1.
    for (const Case c : { Case { 0.5f, 0.5f, 0.5f }, Case { -20.0f, -20.0f, -13.44f }, Case { 13.44f, 13.44f, 13.44f },
                          Case { 1e9f, 1e9f, 13.44f } })
    {
        rig.source->value = Vec4(c.in, -c.in, 0.0f, c.in);
        // Set anew for each case, since the previous one left clipping on.
        rig.node->clipping = false;
        Vec4 y = rig.out();
        EXPECT_EQ(y[0], c.unclipped);
        EXPECT_EQ(y[1], -c.unclipped);
        EXPECT_EQ(y[3], c.unclipped);
        rig.node->clipping = true;
        y = rig.out();
        EXPECT_EQ(y[0], c.clipped);
        EXPECT_EQ(y[1], -c.clipped);
        EXPECT_EQ(y[2], 0.0f);
    }
}

TEST(CVNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    CvRig rig;
    std::vector<float> out(2 * 512);
    rig.engine.renderHostBlock(out.data(), 512);
    // Counting starts after the buffer is allocated and one block has run. The blocks that follow
    // are 100 to 119 samples long, so they fit the buffer of 512.
    AllocationScope scope;
    for (int block = 0; block < 20; ++block)
        rig.engine.renderHostBlock(out.data(), 100 + block);
    EXPECT_EQ(scope.count(), 0u);
}
