#include "EngineHost.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace
{
struct StepRecorder : brevina::EngineHost::SubBlockSteps
{
    void beforeRender(int index) override { lengths.push_back({ index, 0 }); }
    void afterRender(int index) override
    {
        lengths.back().second = graph->dspGlobals.hostBlockFrames;
        delivered.push_back(synth->received.size());
        (void) index;
    }
    zelk::Graph* graph = nullptr;
    RecordingSynthNode* synth = nullptr;
    std::vector<std::pair<int, int>> lengths;
    std::vector<size_t> delivered;
};

// A parameter-driven level (ports 0, 1 of a gain node read "level" at port 4) into the main
// output, a recording synth node, and the parameter as the one definition row.
struct HostFixture : ::testing::Test
{
    HostFixture()
    {
        recorder.graph = &engine.graph;
        recorder.synth = synth;
        engine.graph.definitionParams.push_back(level);
        host = std::make_unique<brevina::EngineHost>(engine.graph);
        host->setSubBlockSteps(&recorder);
        host->prepare(44100.0f, 512);
    }

    RecordingSynthNode* synth = nullptr;
    zelk::Param* level = nullptr;
    EngineHarness engine { { 8, 16, 1 }, [this](TestGraph& g) {
                              synth = new RecordingSynthNode(&g, 10);
                              g.addNode("synth", synth, 0);
                              g.testSynth = synth;
                              g.addNode("gain", new GainNode(&g, 0), 1);
                              level = static_cast<zelk::Param*>(g.addKParam("level", 2, 4, 0.0f, 1.0f, 0.25f, 0, {}));
                              g.getPort(0).wire(g.getPort(4));
                          } };
    StepRecorder recorder;
    std::unique_ptr<brevina::EngineHost> host;
    std::vector<float> left = std::vector<float>(4096), right = std::vector<float>(4096);
};
} // namespace

TEST_F(HostFixture, HostBlocksAreCutIntoSubBlocks)
{
    struct Case
    {
        int frames;
        std::vector<int> lengths;
    };
    for (const Case& c : { Case { 512, { 128, 128, 128, 128 } }, Case { 100, { 64, 32, 4 } }, Case { 1000, { 128, 128, 128, 128, 128, 128, 128, 64, 32, 8 } },
                           Case { 1, { 1 } } })
    {
        recorder.lengths.clear();
        host->processBlock(left.data(), right.data(), c.frames, nullptr, 0);
        std::vector<int> got;
        for (auto [index, length] : recorder.lengths)
            got.push_back(length);
        EXPECT_EQ(got, c.lengths) << c.frames;
    }
}

TEST_F(HostFixture, MidiEventsReachTheParserInTheirSubBlockWithTheirTime)
{
    std::vector<brevina::EngineHost::MidiEvent> events = {
        { 10, 1, { 0xF8, 0, 0 } },  // one-byte: not passed on
        { 70, 3, { 0x90, 60, 100 } },
        { 99, 3, { 0x80, 60, 0 } },
        { 100, 3, { 0x90, 62, 100 } }, // beyond the block
    };
    host->processBlock(left.data(), right.data(), 100, events.data(), static_cast<int>(events.size()));
    // Sub-blocks of 64, 32 and 4 frames: the note-on (offset 70) in the second, the note-off (99) in the third.
    ASSERT_EQ(recorder.delivered.size(), 3u);
    EXPECT_EQ(recorder.delivered[0], 0u);
    ASSERT_GE(synth->received.size(), 2u);
    const size_t afterSecond = recorder.delivered[1];
    EXPECT_GE(afterSecond, 1u);
    bool sawOn = false;
    for (size_t i = 0; i < afterSecond; ++i)
        if (synth->received[i].type == -144)
        {
            sawOn = true;
            const double seconds = static_cast<double>(synth->received[i].time - engine.graph.blockStartTime) * 1e-9;
            EXPECT_NEAR(seconds, 70.0 / 44100.0, 1e-6);
        }
    EXPECT_TRUE(sawOn);
    EXPECT_EQ(synth->received.back().type, -128);
}

TEST_F(HostFixture, ChangedHostValuesArePushedBeforeTheRender)
{
    host->processBlock(left.data(), right.data(), 128, nullptr, 0);
    int pushes = 0;
    level->onValueSet = [&](zelk::Sugar*, zelk::Param*, float) { ++pushes; };
    host->processBlock(left.data(), right.data(), 128, nullptr, 0);
    EXPECT_EQ(pushes, 0); // unchanged: nothing pushed
    host->setHostValue(host->rowIndex("level"), 0.75f);
    host->processBlock(left.data(), right.data(), 128, nullptr, 0);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(level->value, 0.75f);
    EXPECT_EQ(host->rowIndex("missing"), -1);

    engine.graph.stateSwitching.store(true);
    host->setHostValue(0, 0.5f);
    host->processBlock(left.data(), right.data(), 128, nullptr, 0);
    EXPECT_EQ(level->value, 0.75f); // no push while a state is replaced
    engine.graph.stateSwitching.store(false);
}

TEST_F(HostFixture, ANotRunnableEngineLeavesTheHostBuffersAlone)
{
    engine.sugar->started = 0;
    std::fill(left.begin(), left.end(), 7.0f);
    host->processBlock(left.data(), right.data(), 64, nullptr, 0);
    EXPECT_EQ(left[0], 7.0f);
    EXPECT_TRUE(recorder.lengths.empty());
}

TEST_F(HostFixture, OutputReachesBothChannels)
{
    // A main output that carries (0.5, 0.25) in its first frames.
    for (int i = 0; i < 20; ++i)
        host->processBlock(left.data(), right.data(), 128, nullptr, 0);
    EXPECT_NEAR(left[0], engine.graph.getPort(1).main[0][0], 1e-3f);
    EXPECT_NEAR(right[0], engine.graph.getPort(1).main[0][1], 1e-3f);
    host->processBlock(left.data(), nullptr, 128, nullptr, 0); // one channel only
}

TEST_F(HostFixture, BlocksAllocateNothingAfterTheFirst)
{
    const brevina::EngineHost::MidiEvent events[] = { { 5, 3, { 0x90, 60, 90 } }, { 50, 3, { 0x80, 60, 0 } }, { 60, 3, { 0xB0, 1, 64 } } };
    host->processBlock(left.data(), right.data(), 256, events, 3);
    recorder.lengths.reserve(1000);
    recorder.delivered.reserve(1000);
    testsupport::AllocationScope scope;
    for (int i = 0; i < 50; ++i)
    {
        host->setHostValue(0, (i % 4) * 0.25f);
        host->processBlock(left.data(), right.data(), 100 + i, events, 3);
    }
    EXPECT_EQ(scope.count(), 0u);
}
