/*
 * Drives a small graph through blocks in which a parameter keeps gliding, a node created before
 * its source reads it late and synth messages pour in, and demands that none of this touches the
 * heap once the buffers have grown.
 */
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(RenderAllocation, SubBlocksAndQueueDrainsAllocateNothingAfterTheFirst)
{
    RecordingSynthNode* synth = nullptr;
    EngineHarness engine({ 16, 32, 5 }, [&](TestGraph& g) {
        synth = new RecordingSynthNode(&g, 20);
        g.addNode("synth", synth, 0);
        g.testSynth = synth;
        g.addNode("late", new GainNode(&g, 2), 1); // reads its source late: history copies
        g.addNode("one", new SourceNode(&g, 0, Vec4(0.5f)), 2);
        g.addNode("out", new GainNode(&g, 4, 0.5f), 3);
        g.addKParam("gliding", 4, 10, 0.0f, 1.0f, 0.0f, 0, {});
        g.getPort(2).wire(g.getPort(0));
        g.getPort(4).wire(g.getPort(3));
        g.getPort(4).wire(g.getPort(10));
    });
    zelk::Param* p = engine.graph.getParam("gliding");
    // The callback runs for 20 blocks and posts 20 messages in each, which is where the 400
    // received messages come from.
    const size_t allocations = allocationsWhileRendering(engine, 512, 20, growingBlocks, [&](int block) {
        // Turning the target round every block keeps the parameter moving.
        p->setValue(block % 2 == 0 ? 1.0f : 0.0f);
        for (int i = 0; i < 20; ++i)
            engine.graph.postSynthMessage(zelk::SynthMessage { 0, -144, i, 60.0f, 1.0f });
    });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(synth->received.size(), 400u);
}
