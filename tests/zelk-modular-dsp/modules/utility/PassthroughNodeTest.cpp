/*
 * Checks that the splitter adds up the sources wired to its input and hands the same sum to its
 * readers, using a hand-built graph of a ramp, a parameter and two gains.
 */
#include "modules/utility/PassthroughNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(PassthroughNode, CopiesTheCollectedInputToEveryReader)
{
    EngineHarness engine({ 8, 16, 3 }, [](TestGraph& g) {
        g.addNode("ramp", new SourceNode(&g, 4, line(Vec4(), 1.0f)), 0);
        g.addKParam("row", 1, 5, 0.0f, 1.0f, 0.25f, 0, {});
        g.addNode("splitter", new zelk::PassthroughNode(&g, "splitter", 0), 2);
        g.addNode("a", new GainNode(&g, 6), 3);
        g.addNode("b", new GainNode(&g, 8, 2.0f), 4);
        // Two sources on one port are summed, so at frame 0 the splitter gives 0 + 0.25.
        g.getPort(zelk::PassthroughNode::inputPort).wire(g.getPort(4));
        g.getPort(zelk::PassthroughNode::inputPort).wire(g.getPort(5));
        g.getPort(6).wire(g.getPort(zelk::PassthroughNode::outputPort));
        g.getPort(8).wire(g.getPort(zelk::PassthroughNode::outputPort));
    });
    const auto a = engine.capturePort(7, 1024);
    // Rendering goes on from where the first capture stopped, so b starts at frame 1024: its first
    // sample is 2 * 1024.25 = 2048.5.
    const auto b = engine.capturePort(9, 1024);
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_FLOAT_EQ(a[i], static_cast<float>(i) + 0.25f);
        ASSERT_FLOAT_EQ(b[i], 2.0f * (static_cast<float>(i + 1024) + 0.25f));
    }
}

TEST(PassthroughNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    ModuleRig rig([](TestGraph& g) { return new zelk::PassthroughNode(&g, "splitter", 0); }, { zelk::PassthroughNode::inputPort });
    rig.input(zelk::PassthroughNode::inputPort).setFunction(line(Vec4(), 1.0f));
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 512, 20, growingBlocks), 0u);
}
