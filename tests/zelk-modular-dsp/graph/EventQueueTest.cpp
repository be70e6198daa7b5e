/*
 * Posts messages to the graph and checks what a recording synth node has received once a block is
 * rendered. A post only queues the record, and rendering hands it over while messagesEnabled is
 * true. The tests therefore post first, render one block of 128 frames, and then read the node's
 * list.
 */
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace
{
struct QueueFixture : ::testing::Test
{
    // Must stay declared before engine. Members are initialised in order, and the setup lambda
    // assigns this pointer while engine is being constructed, so a later nullptr initialiser would
    // wipe it.
    RecordingSynthNode* synth = nullptr;
    EngineHarness engine { { 4, 8, 0 }, [this](TestGraph& g) {
                              synth = new RecordingSynthNode(&g, 0);
                              g.addNode("synth", synth, 0);
                              g.testSynth = synth;
                          } };
};
} // namespace

TEST_F(QueueFixture, MessagesHeldWhileDisabledArriveInOrderAfterwards)
{
    engine.graph.messagesEnabled.store(false);
    for (int i = 0; i < 5; ++i)
        engine.graph.postSynthMessage(zelk::SynthMessage { 0, -144, i, 60.0f + i, 0.5f });
    engine.render(128, 128);
    EXPECT_TRUE(synth->received.empty());
    engine.graph.messagesEnabled.store(true);
    engine.render(128, 128);
    ASSERT_EQ(synth->received.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(synth->received[static_cast<size_t>(i)].data, i);
        EXPECT_EQ(synth->received[static_cast<size_t>(i)].a, 60.0f + i);
    }
}

TEST_F(QueueFixture, TheRingDropsThe683rdRecordFromOneThread)
{
    // With delivery held, nothing leaves the ring during the loop, so the count shows its true
    // capacity. A full ring refuses the new record by returning false and keeps the older ones.
    engine.graph.messagesEnabled.store(false);
    int accepted = 0;
    for (int i = 0; i < 683; ++i)
        accepted += engine.graph.postSynthMessage(zelk::SynthMessage { 0, -131, i, 0, 0 }) ? 1 : 0;
    EXPECT_EQ(accepted, 682);
    engine.graph.messagesEnabled.store(true);
    engine.render(128, 128);
    EXPECT_EQ(synth->received.size(), 682u);
}

TEST_F(QueueFixture, NothingIsPostedWithoutARunningFront)
{
    engine.sugar->running = 0;
    EXPECT_FALSE(engine.graph.postSynthMessage(zelk::SynthMessage { 0, -137, 0, 0, 0 }));
    engine.sugar->sendMidiChannelMessage(0x90, 60, 100);
    // Running again before the render, so that a record merely held back would show up. Both must
    // have been dropped when they were sent.
    engine.sugar->running = 1;
    engine.render(128, 128);
    EXPECT_TRUE(synth->received.empty());
}

TEST_F(QueueFixture, MidiOutRecordsArePacked)
{
    engine.sugar->sendMidiChannelMessage(0x90, 60, 100);
    engine.render(128, 128);
    ASSERT_EQ(synth->received.size(), 1u);
    EXPECT_EQ(synth->received[0].type, 144);
    // 60 * 128 + 100 = 7780, with zero channel bits for status 0x90.
    EXPECT_EQ(synth->received[0].data, 7780);
    EXPECT_GT(synth->received[0].time, 0u);
    // Channels count from 1 here, so channel 16 is stored as 15 above bit 14.
    EXPECT_EQ(zelk::packMidiOut(1, 2, 16), (15 << 14) | (1 << 7) | 2);
}

TEST_F(QueueFixture, MessagesFromAnotherThreadAndTheAudioThreadBothArrive)
{
    // Makes this thread the audio thread, so the two loops post from different sides at the same
    // time.
    engine.graph.markAudioThread();
    std::thread ui([&] {
        for (int i = 0; i < 100; ++i)
            engine.graph.postSynthMessage(zelk::SynthMessage { 0, -131, i, 0, 0 });
    });
    for (int i = 100; i < 200; ++i)
        engine.graph.postSynthMessage(zelk::SynthMessage { 0, -131, i, 0, 0 });
    ui.join();
    engine.render(128, 128);
    ASSERT_EQ(synth->received.size(), 200u);
    // The order between the two threads is not fixed, so only presence is checked. 200 records
    // covering 200 different numbers also rule out duplicates.
    std::vector<bool> seen(200, false);
    for (const auto& m : synth->received)
        seen[static_cast<size_t>(m.data)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 200);
}
