/*
 * Cuts host blocks into sub-blocks on a small test graph and checks what happens in each: lengths,
 * MIDI delivery, pushed values, step order and output. A recorder registers its own steps with the
 * host and logs their calls, while a recording synth node logs the events that reach it. Further
 * tests build a bare source graph to vary the oversampling factor and compare the channels with
 * marker values past the block. The last one counts allocations.
 */
#include "EngineHost.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// Records, per sub-block, the order of the named steps and the sub-block's length.
struct StepRecorder
{
    // The steps capture this, so the recorder must stay in place for as long as the host may call
    // them. graph and synth have to be set before the first block.
    void add(brevina::EngineHost& host)
    {
        using Stage = brevina::EngineHost::Stage;
        host.addStep({ "own parameters", Stage::ownParameters, [this](int index) { order.push_back({ 'p', index }); } });
        host.addStep({ "cv in", Stage::cvIn, [this](int index) { order.push_back({ 'i', index }); } });
        // Opens the length entry with 0; the cv out step fills it in later in the same sub-block.
        // That relies on modulation running first, as lengths.back() needs an entry.
        host.addStep({ "modulation", Stage::modulation, [this](int index) {
                          order.push_back({ 'm', index });
                          lengths.push_back({ index, 0 });
                      } });
        host.addStep({ "cv out", Stage::cvOut, [this](int index) {
                          order.push_back({ 'o', index });
                          lengths.back().second = graph->dspGlobals.hostBlockFrames;
                          // A running total of the events received by the end of this sub-block,
                          // so the difference between two entries is what one sub-block delivered.
                          delivered.push_back(synth->received.size());
                      } });
    }
    zelk::Graph* graph = nullptr;
    RecordingSynthNode* synth = nullptr;
    std::vector<std::pair<char, int>> order;
    std::vector<std::pair<int, int>> lengths;
    std::vector<size_t> delivered;
};

// A parameter-driven level (ports 0, 1 of a gain node read "level" at port 4) into the main
// output, a recording synth node, and the parameter as the one definition row.
struct HostFixture : ::testing::Test
{
    // By now the engine member has run its build function, so synth and level point at real
    // objects. The row is added before the host is made and prepared.
    HostFixture()
    {
        recorder.graph = &engine.graph;
        recorder.synth = synth;
        engine.graph.definitionParams.push_back(level);
        host = std::make_unique<brevina::EngineHost>(engine.graph);
        recorder.add(*host);
        host->prepare(44100.0f, 512);
    }

    // These two pointers must be declared before engine, whose build function assigns them.
    // Declared after it, their nullptr initialisers would run later and wipe the assignments.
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
    // Declared after engine and recorder, so it is destroyed before them; it refers to the graph,
    // and its steps point at the recorder.
    std::unique_ptr<brevina::EngineHost> host;
    std::vector<float> left = std::vector<float>(4096), right = std::vector<float>(4096);
};
} // namespace

TEST_F(HostFixture, HostBlocksAreCutIntoSubBlocks)
{
    // Pairs a host block with the sub-blocks expected. The lengths are powers of two up to 128,
    // largest first: 1000 is seven times 128, leaving 104, which splits into 64 + 32 + 8.
    struct Case
    {
        int frames;
        std::vector<int> lengths;
    };
    for (const Case& c : { Case { 512, { 128, 128, 128, 128 } }, Case { 100, { 64, 32, 4 } }, Case { 1000, { 128, 128, 128, 128, 128, 128, 128, 64, 32, 8 } },
                           Case { 1, { 1 } } })
    {
        // One host serves all the cases, and the recorder would otherwise still hold the previous
        // case's lengths.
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
    // Fields are the frame offset in the host block, the byte count and the bytes. In a block of
    // 100 frames the last valid offset is 99.
    std::vector<brevina::EngineHost::MidiEvent> events = {
        { 10, 1, { 0xF8, 0, 0 } },  // one-byte: not passed on
        { 70, 3, { 0x90, 60, 100 } },
        { 99, 3, { 0x80, 60, 0 } },
        { 100, 3, { 0x90, 62, 100 } }, // beyond the block
    };
    host->processBlock(left.data(), right.data(), 100, events.data(), static_cast<int>(events.size()));
    // Sub-blocks of 64, 32 and 4 frames: the note-on (offset 70) in the second, the note-off (99) in the third.
    ASSERT_EQ(recorder.delivered.size(), 3u);
    // The first sub-block covers frames 0 to 63 and holds just the one-byte event at 10, so a
    // count of 0 shows that it was dropped.
    EXPECT_EQ(recorder.delivered[0], 0u);
    ASSERT_GE(synth->received.size(), 2u);
    const size_t afterSecond = recorder.delivered[1];
    EXPECT_GE(afterSecond, 1u);
    bool sawOn = false;
    // The received type is the negated status byte: 0x90 is 144, so a note-on reads -144 and the
    // note-off 0x80 reads -128.
    for (size_t i = 0; i < afterSecond; ++i)
        if (synth->received[i].type == -144)
        {
            sawOn = true;
            // Times are in nanoseconds and count from the start of the host block: 70 frames at
            // 44.1 kHz are about 1.587 ms. Counted from the sub-block, it would be only 6 frames.
            const double seconds = static_cast<double>(synth->received[i].time - engine.graph.blockStartTime) * 1e-9;
            EXPECT_NEAR(seconds, 70.0 / 44100.0, 1e-6);
        }
    EXPECT_TRUE(sawOn);
    // The note-off being last also shows that the note-on at offset 100 was not delivered.
    EXPECT_EQ(synth->received.back().type, -128);
}

TEST_F(HostFixture, ChangedHostValuesArePushedBeforeTheRender)
{
    // Runs once before counting, so that a first push of the initial value does not disturb the
    // count.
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
    // Row 0 is "level", the only row of this graph. The new value stays unpushed for as long as
    // the flag is set.
    host->setHostValue(0, 0.5f);
    host->processBlock(left.data(), right.data(), 128, nullptr, 0);
    EXPECT_EQ(level->value, 0.75f); // no push while a state is replaced
    engine.graph.stateSwitching.store(false);
}

TEST_F(HostFixture, StepsRunInTheirStagesInEverySubBlock)
{
    ASSERT_EQ(host->stepCount(), 4);
    EXPECT_EQ(host->stepAt(0).name, "own parameters");
    host->processBlock(left.data(), right.data(), 100, nullptr, 0); // sub-blocks of 64, 32, 4
    // The index counts sub-blocks and starts again at 0 with each host block; within a sub-block
    // the order is own parameters, cv in, modulation, cv out.
    const std::vector<std::pair<char, int>> expected = { { 'p', 0 }, { 'i', 0 }, { 'm', 0 }, { 'o', 0 }, { 'p', 1 }, { 'i', 1 },
                                                         { 'm', 1 }, { 'o', 1 }, { 'p', 2 }, { 'i', 2 }, { 'm', 2 }, { 'o', 2 } };
    EXPECT_EQ(recorder.order, expected);

    // While a state switches, neither the rows nor the own parameters are pushed.
    recorder.order.clear();
    engine.graph.stateSwitching.store(true);
    host->processBlock(left.data(), right.data(), 64, nullptr, 0);
    engine.graph.stateSwitching.store(false);
    const std::vector<std::pair<char, int>> switching = { { 'i', 0 }, { 'm', 0 }, { 'o', 0 } };
    EXPECT_EQ(recorder.order, switching);
}

TEST_F(HostFixture, ANotRunnableEngineClearsTheHostChannels)
{
    engine.sugar->started = 0;
    // 7.0 marks both channels, so cleared frames can be told from frames that were never touched.
    std::fill(left.begin(), left.end(), 7.0f);
    std::fill(right.begin(), right.end(), 7.0f);
    EXPECT_FALSE(host->processBlock(left.data(), right.data(), 64, nullptr, 0));
    for (int f = 0; f < 64; ++f)
        ASSERT_TRUE(left[static_cast<size_t>(f)] == 0.0f && right[static_cast<size_t>(f)] == 0.0f) << f;
    EXPECT_EQ(left[64], 7.0f); // nothing beyond the block
    // No step ran, so the block was turned away before any sub-block began.
    EXPECT_TRUE(recorder.lengths.empty());
}

TEST_F(HostFixture, OutputReachesBothChannels)
{
    // A main output that carries (0.5, 0.25) in its first frames.
    for (int i = 0; i < 20; ++i)
        host->processBlock(left.data(), right.data(), 128, nullptr, 0);
    // 128 frames form a single sub-block, so the port's main buffer still holds the whole block
    // and its frames line up with the channel's. Component 0 is left and component 1 is right.
    EXPECT_NEAR(left[0], engine.graph.getPort(1).main[0][0], 1e-3f);
    EXPECT_NEAR(right[0], engine.graph.getPort(1).main[0][1], 1e-3f);

    // One channel only: the left one is written, nothing else.
    std::vector<float> mono(256, 9.0f);
    host->processBlock(mono.data(), nullptr, 128, nullptr, 0);
    for (int f = 0; f < 128; ++f)
        ASSERT_NEAR(mono[static_cast<size_t>(f)], engine.graph.getPort(1).main[f][0], 1e-3f) << f;
    EXPECT_EQ(mono[128], 9.0f);
}

TEST(EngineHostOversampling, SubBlocksOfAGraphWithoutOversamplingFitTheOutputBuffer)
{
    // Factor 1: a sub-block is 512 host frames, all of which reach the channels.
    EngineHarness engine { { 4, 8, 1 }, [](TestGraph& g) { g.addNode("one", new SourceNode(&g, 1, Vec4(0.5f, 0.25f, 0.0f, 0.0f)), 0); } };
    engine.graph.dspGlobals.factor = 1;
    engine.graph.dspGlobals.blockFrames = 0; // no block length yet, as at construction
    // With current equal to target there is no gain ramp, which lets the samples be compared
    // exactly with 0.5 and 0.25.
    engine.graph.outputGain.current = engine.graph.outputGain.target = 1.0f;
    brevina::EngineHost host(engine.graph);
    host.prepare(44100.0f, 512);
    // Eight spare frames hold 3.0, a value the source does not produce, so a write past the block
    // shows.
    std::vector<float> l(512 + 8, 3.0f), r(512 + 8, 3.0f);
    ASSERT_TRUE(host.processBlock(l.data(), r.data(), 512, nullptr, 0));
    EXPECT_EQ(engine.graph.dspGlobals.hostBlockFrames, 512);
    for (int f = 0; f < 512; ++f)
        ASSERT_TRUE(l[static_cast<size_t>(f)] == 0.5f && r[static_cast<size_t>(f)] == 0.25f) << f;
    EXPECT_EQ(l[512], 3.0f);
    EXPECT_EQ(r[512], 3.0f);
}

// Every oversampling factor at long host blocks: the blocks split into sub-blocks that fit the
// output buffer, every frame is written once and nothing past the block.
TEST(EngineHostOversampling, LongHostBlocksAtEveryFactorFillExactlyTheBlock)
{
    for (const int factor : { 1, 2, 4 })
        for (const int frames : { 256, 512, 1000, 4096 })
        {
            EngineHarness engine { { 4, 8, 1 }, [](TestGraph& g) { g.addNode("one", new SourceNode(&g, 1, Vec4(0.5f, 0.25f, 0.0f, 0.0f)), 0); } };
            engine.graph.dspGlobals.factor = factor;
            engine.graph.dspGlobals.blockFrames = 0;
            engine.graph.outputGain.current = engine.graph.outputGain.target = 1.0f;
            brevina::EngineHost host(engine.graph);
            host.prepare(48000.0f, frames);
            std::vector<float> l(static_cast<size_t>(frames) + 8, 3.0f), r(static_cast<size_t>(frames) + 8, 3.0f);
            ASSERT_TRUE(host.processBlock(l.data(), r.data(), frames, nullptr, 0)) << factor << " " << frames;
            // The length in host frames times the factor is what the graph renders for a
            // sub-block; the value read here is that of the last one.
            EXPECT_LE(engine.graph.dspGlobals.hostBlockFrames * factor, zelk::DspGlobals::maxBlockFrames);
            int written = 0;
            for (int f = 0; f < frames; ++f)
            {
                ASSERT_TRUE(std::isfinite(l[static_cast<size_t>(f)]) && std::isfinite(r[static_cast<size_t>(f)]));
                // A frame still at 3.0 was skipped. Counting these leaves the exact sample values
                // open, which the test for factor 1 covers.
                written += l[static_cast<size_t>(f)] != 3.0f ? 1 : 0;
            }
            EXPECT_EQ(written, frames) << factor << " " << frames;
            for (size_t f = static_cast<size_t>(frames); f < l.size(); ++f)
                ASSERT_TRUE(l[f] == 3.0f && r[f] == 3.0f) << factor << " " << frames;
        }
}

TEST_F(HostFixture, BlocksAllocateNothingAfterTheFirst)
{
    const brevina::EngineHost::MidiEvent events[] = { { 5, 3, { 0x90, 60, 90 } }, { 50, 3, { 0x80, 60, 0 } }, { 60, 3, { 0xB0, 1, 64 } } };
    host->processBlock(left.data(), right.data(), 256, events, 3);
    // The recorder's vectors grow inside the measured blocks, so their memory is set aside
    // beforehand. Fifty blocks of 100 to 149 frames give at most 7 sub-blocks each: 350 lengths
    // and 1400 order entries.
    recorder.lengths.reserve(1000);
    recorder.delivered.reserve(1000);
    recorder.order.reserve(4000);
    testsupport::AllocationScope scope;
    for (int i = 0; i < 50; ++i)
    {
        // Cycles through 0, 0.25, 0.5 and 0.75, so each block has a changed value to push and that
        // path is measured too.
        host->setHostValue(0, (i % 4) * 0.25f);
        host->processBlock(left.data(), right.data(), 100 + i, events, 3);
    }
    EXPECT_EQ(scope.count(), 0u);
}
