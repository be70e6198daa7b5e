/*
 * Builds small graphs through EngineHarness and checks how they add, look up, run and free nodes
 * and parameters, and how they render. The setup lambda runs while the graph is not yet ready,
 * which is when adding is allowed; after construction the graph is ready and additions are
 * refused. The first setup number limits both nodes and parameters, and the third selects the main
 * output port. Later tests cover output gain, message delivery between nodes, rewiring from
 * another thread and the floating-point mode during a render.
 */
#include "support/EngineFixture.h"
#include "EngineHost.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

using namespace testsupport;

namespace
{
// The action runs between the start and end of the capture, so expectations inside it check the
// return value while the caller compares the text. Messages are compared whole, so their wording
// is part of what the tests fix.
std::string captureStderr(const std::function<void()>& action)
{
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
}

std::string nodeName(int i)
{
    std::string name = "n";
    name += std::to_string(i);
    return name;
}

// A node that counts its instances, so tests see every node destroyed exactly once.
struct CountedNode : SourceNode
{
    // Shared by all tests in the process. A test that leaks a node would also upset the counts of
    // those that run after it.
    static inline int alive = 0;
    CountedNode(zelk::Graph* g, int base) : SourceNode(g, base, Vec4(1.0f)) { ++alive; }
    ~CountedNode() override { --alive; }
};
} // namespace

TEST(Graph, The301stNodeIsRefusedWithTheMaximumInTheMessage)
{
    std::string message;
    zelk::Node* last = nullptr;
    {
        // The inner scope destroys the engine before the final count, which shows that the graph
        // frees the nodes it accepted.
        EngineHarness engine({ 300, 700, 0 }, [&](TestGraph& g) {
            for (int i = 0; i < 299; ++i)
                g.addNode(nodeName(i), new CountedNode(&g, i), i);
            last = g.addNode("n299", new CountedNode(&g, 299), 299);
            // Index 299 is itself within the range 0 to 299, so the refusal has to come from the
            // number of nodes already added.
            message = captureStderr([&] { EXPECT_EQ(g.addNode("n300", new CountedNode(&g, 300), 299), nullptr); });
        });
        EXPECT_NE(last, nullptr);
        EXPECT_EQ(message, "Can't add node 'n300' with index '299' because it's not below the maximum number of nodes 300.");
        // 301 nodes were constructed. addNode takes ownership even when it refuses, so the extra
        // one has already been deleted.
        EXPECT_EQ(CountedNode::alive, 300);
        // The refused node gave its port back.
        EXPECT_EQ(engine.graph.getPort(300).owner, nullptr);
    }
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST(Graph, NodeIndicesOutsideTheTableAreRefused)
{
    EngineHarness engine({ 4, 8, 0 }, [](TestGraph& g) {
        const std::string high = captureStderr([&] { EXPECT_EQ(g.addNode("high", new CountedNode(&g, 0), 4), nullptr); });
        EXPECT_EQ(high, "Can't add node 'high' with index '4' because it's not in the range of node indices 0 to 3.");
        const std::string low = captureStderr([&] { EXPECT_EQ(g.addNode("low", new CountedNode(&g, 1), -1), nullptr); });
        EXPECT_EQ(low, "Can't add node 'low' with index '-1' because it's not in the range of node indices 0 to 3.");
    });
    EXPECT_EQ(engine.graph.getNodeByIndex(-1), nullptr);
    EXPECT_EQ(engine.graph.getNodeByIndex(4), nullptr);
    // Neither node was accepted, yet both are gone while the engine is still alive.
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST(Graph, ASecondNodeUnderAnExistingNameTakesOverTheLookupAndBothRun)
{
    CountedNode *first = nullptr, *second = nullptr;
    {
        EngineHarness engine({ 4, 8, 0 }, [&](TestGraph& g) {
            first = static_cast<CountedNode*>(g.addNode("same", new CountedNode(&g, 0), 0));
            // The name now leads to this node, but the first one keeps its index, so it still runs
            // and is still owned by the graph.
            second = static_cast<CountedNode*>(g.addNode("same", new CountedNode(&g, 1), 1));
        });
        EXPECT_EQ(engine.graph.getNode("same"), second);
        engine.render(128, 128);
        // 128 host frames fit in one sub-block, so one call per node is expected.
        EXPECT_EQ(first->processCount, 1);
        EXPECT_EQ(second->processCount, 1);
    }
    EXPECT_EQ(CountedNode::alive, 0); // both freed once, none leaked
}

TEST(Graph, LookupsBeforeReadyReportAndReturnNull)
{
    EngineHarness engine({ 4, 8, 0 }, [](TestGraph& g) {
        // Added so that the lookups below fail because of the ready state and not because the
        // entry is missing. The same name is found once setup has finished.
        g.addKParam("p", 0, 0, 0, 1, 0, 0, {});
        EXPECT_EQ(captureStderr([&] { EXPECT_EQ(g.getNode("p"), nullptr); }), "Can't get node 'p' since signal path is not ready.");
        EXPECT_EQ(captureStderr([&] { EXPECT_EQ(g.getParam("p"), nullptr); }), "Can't get param 'p' since signal path is not ready.");
        EXPECT_EQ(captureStderr([&] { EXPECT_EQ(g.getParamByIndex(0), nullptr); }),
                  "Can't get param with index '0' since signal path is not ready.");
        EXPECT_EQ(captureStderr([&] { EXPECT_EQ(g.getNodeByIndex(0), nullptr); }),
                  "Can't get node with index '0' since signal path is not ready.");
    });
    EXPECT_NE(engine.graph.getParam("p"), nullptr);
    EXPECT_EQ(engine.graph.getParamByIndex(-1), nullptr);
    EXPECT_EQ(engine.graph.getParamByIndex(1), nullptr); // == paramCount
    EXPECT_EQ(engine.graph.getParam("missing"), nullptr);
    EXPECT_EQ(captureStderr([&] { EXPECT_EQ(engine.graph.addNode("late", new CountedNode(&engine.graph, 3), 3), nullptr); }),
              "Can't add node 'late' with index '3' since signal path is ready.");
    EXPECT_EQ(captureStderr([&] { EXPECT_EQ(engine.graph.addKParam("late", 3, 3, 0, 1, 0, 0, {}), nullptr); }),
              "Can't add param 'late' since signal path is ready.");
}

TEST(Graph, ARefusedParameterLeavesItsIndexEmpty)
{
    EngineHarness engine({ 2, 8, 0 }, [](TestGraph& g) {
        g.addKParam("a", 0, 0, 0, 1, 0, 0, {});
        g.addKParam("b", 1, 1, 0, 1, 0, 0, {});
        const std::string m = captureStderr([&] { EXPECT_EQ(g.addKParam("c", 1, 2, 0, 1, 0, 0, {}), nullptr); });
        EXPECT_EQ(m, "Can't add param 'c' with index '2' because it's not below the maximum number of params 2.");
    });
    // The count includes the refused parameter, so index 2 is below the count and still null. Code
    // that walks parameters by index has to check for null.
    EXPECT_EQ(engine.graph.getParamCount(), 3u);
    EXPECT_EQ(engine.graph.getParamByIndex(2), nullptr);
    EXPECT_EQ(engine.graph.getPort(2).owner, nullptr);
    EXPECT_EQ(engine.graph.getParam("c"), nullptr);
}

// The graph's own render of sub-blocks, as the block loop calls it, whatever the front says.
void renderSubBlocks(EngineHarness& engine, float* interleaved, int frames)
{
    // The step is read after the body has run, so it is the length that syncHostFrames chose for
    // the sub-block just rendered.
    for (int done = 0; done < frames; done += engine.graph.dspGlobals.hostBlockFrames)
    {
        brevina::EngineHost::syncHostFrames(engine.graph.dspGlobals, frames - done);
        // Two interleaved channels, so frame number done starts at element 2 * done.
        engine.graph.renderSubBlock(interleaved + 2 * done);
    }
}

TEST(Graph, OutputGainGlidesTowardZeroUntilTheFrontStarts)
{
    // The last argument leaves the front not started. The source is a constant 1, so the output
    // samples show the gain directly.
    EngineHarness engine({ 4, 8, 0 }, [](TestGraph& g) { g.addNode("one", new SourceNode(&g, 0, Vec4(1.0f)), 0); }, 44100.0f,
                         false);
    std::vector<float> out(512);
    renderSubBlocks(engine, out.data(), 256);
    EXPECT_LT(out[0], 1.0f);
    for (size_t f = 1; f < 256; ++f)
        ASSERT_LT(out[2 * f], out[2 * (f - 1)]) << f; // frame by frame, not at once
    // 256 frames span two sub-blocks. Staying above 0.8 at the end shows a slow fade that carries
    // on across the boundary.
    EXPECT_GT(out[2 * 255], 0.8f);
    EXPECT_EQ(out[1], out[0]); // both channels

    engine.sugar->started = 1;
    // Saved first because the next render replaces the buffer. The gain has to rise from where it
    // had got to, without a jump.
    const float before = out[2 * 255];
    out = engine.render(256, 256);
    EXPECT_GT(out[0], before);
    EXPECT_GT(out[2 * 255], out[0]);
}

TEST(Graph, RenderingBeforeReadyIsSilence)
{
    EngineHarness engine({ 4, 8, 0 }, [](TestGraph&) {}, 44100.0f, false);
    engine.graph.ready.store(false);
    // Filled with a non-zero value, so the test passes only if the render writes zeros itself and
    // does not just return early.
    std::vector<float> out(256, 5.0f);
    renderSubBlocks(engine, out.data(), 128);
    for (float x : out)
        ASSERT_EQ(x, 0.0f);
}

TEST(Graph, AMainOutputOutsideThePortRangeOutputsTheSparePort)
{
    // Port 99 does not exist in this graph.
    EngineHarness engine({ 4, 8, 99 }, [](TestGraph& g) { g.addNode("one", new SourceNode(&g, 0, Vec4(1.0f)), 0); });
    // An index outside the range yields the spare port, so -5 here and 99 above reach the same
    // one. The first two lanes become left and right; one frame is enough because a single host
    // frame is rendered.
    engine.graph.getPort(-5).main[0] = Vec4(0.25f, 0.5f, 0.0f, 0.0f);
    // Sets the gain to its full value at once, so the samples can be compared exactly.
    engine.graph.outputGain.current = 1.0f;
    std::vector<float> out(2);
    engine.renderHostBlock(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
}

namespace
{
// Posts a message from inside its own process().
struct PostingNode : SourceNode
{
    PostingNode(zelk::Graph* g, int base) : SourceNode(g, base, Vec4()) {}
    // Does not call the base version, since the message is the only effect needed.
    void process() override { graph->postSynthMessage(zelk::SynthMessage { 0, -136, 0, 0, 0 }); }
};

// Records how many messages the synth node had when it ran.
struct ObservingNode : SourceNode
{
    ObservingNode(zelk::Graph* g, int base, RecordingSynthNode* s) : SourceNode(g, base, Vec4()), synth(s) {}
    void process() override { seenAtProcess = synth->received.size(); }
    RecordingSynthNode* synth;
    size_t seenAtProcess = 0;
};
} // namespace

TEST(Graph, AMessagePostedBetweenTwoNodesReachesTheSynthBeforeTheSecondRuns)
{
    ObservingNode* observer = nullptr;
    EngineHarness engine({ 4, 8, 0 }, [&](TestGraph& g) {
        auto* synth = new RecordingSynthNode(&g, 0);
        g.addNode("synth", synth, 0);
        g.testSynth = synth;
        // Order matters: the synth has already had its turn when the poster runs. The message can
        // reach it before the observer only if the graph delivers between nodes, not just at the
        // start of a block.
        g.addNode("poster", new PostingNode(&g, 2), 1);
        observer = static_cast<ObservingNode*>(g.addNode("observer", new ObservingNode(&g, 3, synth), 2));
    });
    engine.render(128, 128);
    EXPECT_EQ(observer->seenAtProcess, 1u);
}

TEST(Graph, RewiringFromAnotherThreadWaitsForTheRender)
{
    EngineHarness engine({ 4, 8, 1 }, [](TestGraph& g) {
        g.addNode("one", new SourceNode(&g, 0, Vec4(0.5f)), 0);
        g.addNode("gain", new GainNode(&g, 2), 1);
    });
    // Declares this thread to be the one that renders, so requests made on the other thread have
    // to be queued.
    engine.graph.markAudioThread();
    auto& in = engine.graph.getPort(2);
    std::thread other([&] { engine.graph.requestWire(in, engine.graph.getPort(0)); });
    // Joined before sources is read, so the check neither races with the request nor runs ahead of
    // it.
    other.join();
    EXPECT_TRUE(in.sources.empty()); // queued, not applied on the other thread
    engine.render(128, 128);
    ASSERT_EQ(in.sources.size(), 1u);
    // Already 0.5 in the same render, so the queued wire was applied before the gain node ran.
    EXPECT_FLOAT_EQ(engine.graph.getPort(3).main[0][0], 0.5f);

    std::thread other2([&] { engine.graph.requestUnwire(in, engine.graph.getPort(0)); });
    other2.join();
    engine.render(128, 128);
    EXPECT_TRUE(in.sources.empty());
}

// Whoever calls the render, the nodes run with denormals flushed, and the caller's mode is
// restored afterwards.
TEST(Graph, NodesRunWithDenormalsFlushedAndTheCallersModeComesBack)
{
    struct ModeProbe : SourceNode
    {
        ModeProbe(zelk::Graph* g) : SourceNode(g, 0, Vec4(1.0f)) {}
        void process() override
        {
            // These two bits of the SSE control register are flush-to-zero (0x8000) and
            // denormals-are-zero (0x0040). They are read inside process() because the mode holds
            // only during the render.
            mode = _mm_getcsr() & 0x8040u;
            SourceNode::process();
        }
        unsigned mode = 0;
    };
    ModeProbe* probe = nullptr;
    EngineHarness engine({ 4, 8, 0 }, [&](TestGraph& g) { probe = static_cast<ModeProbe*>(g.addNode("probe", new ModeProbe(&g), 0)); });
    ASSERT_NE(probe, nullptr);
    const unsigned caller = _mm_getcsr();
    // Clears both bits first, so finding them set in the probe proves that the render set them.
    _mm_setcsr(caller & ~0x8040u);
    std::vector<float> out(2 * 128);
    engine.graph.dspGlobals.hostFrames = 128;
    engine.graph.dspGlobals.dirty = 1;
    engine.graph.dspGlobals.sync();
    // Called directly on the graph, with the block size set by hand above, so the mode change has
    // to come from renderSubBlock itself.
    engine.graph.renderSubBlock(out.data());
    EXPECT_EQ(probe->mode, 0x8040u);
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u);
    // Gives the thread its earlier mode back for the tests that follow.
    _mm_setcsr(caller);
}
