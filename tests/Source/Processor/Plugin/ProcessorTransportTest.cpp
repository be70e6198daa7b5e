// The host transport: tempo into the graph, the sequencer start and sync locking the synced
// sources to the host's position, the musical clock without a transport, 64-bit positions.

#include "Source/Processor/Plugin/ProcessorRig.h"

#include "dsp/TempoSync.h"
#include "modules/modulators/LFOShapeNode.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// Each test scripts the head, then renders a block, and reads the graph through rig.patch(). The
// processor holds the play head by raw pointer, so no block may run once head is gone.
struct Transport : ::testing::Test
{
    Transport() { rig.processor->setPlayHead(&head); }

    // Replaces the whole info, so fields not set here stay empty. The processor sees the new
    // position when the next block is rendered.
    void position(double bpm, double ppq, int64_t samples, bool playing)
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setBpm(bpm);
        info.setPpqPosition(ppq);
        info.setTimeInSamples(samples);
        info.setIsPlaying(playing);
        head.info = info;
    }
    // The parameters count the sources from 1 and the array from 0: synth1Lfo1 is lfos[0],
    // synth1Lfo2 is lfos[1].
    zelk::lfoShape& lfo1() { return rig.patch().lfos[0]->stepper; }

    ProcessorRig rig;
    ScriptedPlayHead head;
};
} // namespace

TEST_F(Transport, TheHostTempoReachesTheGraph)
{
    // The tempo is taken from a stopped host too. 140 differs from the 120 that the clock without
    // a play head runs at, so a fall back to that tempo would show in the checks below.
    position(140.0, 0.0, 0, false);
    rig.block(128);
    EXPECT_EQ(rig.patch().tempo, 140.0f);
    // A tempo that is no number, or 0, is not taken.
    position(std::nan(""), 0.0, 128, false);
    rig.block(128);
    EXPECT_EQ(rig.patch().tempo, 140.0f);
    position(0.0, 0.0, 256, false);
    rig.block(128);
    EXPECT_EQ(rig.patch().tempo, 140.0f);
}

TEST_F(Transport, StartingAtPpq6Point5LocksASyncedLfoHalfWayThroughItsBeat)
{
    rig.setPlain("synth1Lfo1Sync", 1.0f);
    rig.setPlain("synth1Lfo1Rate", 0.4f); // division 12: one beat
    rig.block(64);                          // the values reach the graph
    // With a cycle of one beat, 6.5 beats are six whole cycles and a half, so the lock must land
    // on phase 0.5.
    position(120.0, 6.5, 44100, true);
    // Seen at the start of the block, before the node runs: the loop's first step.
    int32_t accumulator = -1;
    // The start values differ from the expected ones, so the test also fails if the probe is not
    // run.
    float phase = -1.0f;
    int request = -1;
    bool seen = false;
    // The probe reads inside the block because the LFO has moved on by the time block() returns.
    // It captures locals by reference, so the rig may not render after this test body ends.
    rig.processor->engine().host().addStep({ "probe", brevina::EngineHost::Stage::cvIn, [&](int k) {
                                                 if (k != 0 || seen)
                                                     return;
                                                 seen = true;
                                                 accumulator = lfo1().accumulator;
                                                 phase = lfo1().phase;
                                                 request = lfo1().forceNewRandom;
                                             } });
    rig.block(64);
    // Half a cycle is 1 << 27 in the accumulator, which puts a full cycle at 1 << 28.
    EXPECT_EQ(accumulator, 1 << 27);
    EXPECT_FLOAT_EQ(phase, 0.5f);
    EXPECT_EQ(request, 1);
}

TEST_F(Transport, RatesSelectTheirDivisions)
{
    // The scale runs backwards over 21 divisions. The four values fit (1 - rate) * 20 cut to a
    // whole number: 0.42 gives 11.6 and so 11, 0.4 gives 12.
    EXPECT_EQ(zelk::bpmcalc::divisionIndex(1.0f), 0);
    EXPECT_EQ(zelk::bpmcalc::divisionIndex(0.0f), 20);
    EXPECT_EQ(zelk::bpmcalc::divisionIndex(0.42f), 11);
    EXPECT_EQ(zelk::bpmcalc::divisionIndex(0.4f), 12);
}

TEST_F(Transport, ACountInWrapsIntoTheCycleAndAnUnsyncedSourceIsLeftAlone)
{
    rig.setPlain("synth1Lfo1Sync", 1.0f);
    rig.setPlain("synth1Lfo1Rate", 0.4f);
    rig.setPlain("synth1Lfo2Sync", 0.0f);
    rig.block(64);
    auto& lfo2 = rig.patch().lfos[1]->stepper;
    // No block is rendered after this read, so a later difference could come only from the sync
    // call.
    const int32_t before2 = lfo2.accumulator;
    // A quarter beat before the start, in a cycle of one beat, wraps to 0.75 rather than giving a
    // negative phase.
    lfo1().lockToBeat(-0.25f, 1.0f);
    EXPECT_FLOAT_EQ(lfo1().phase, 0.75f);
    rig.processor->hostSequencerSync(-0.25f);
    EXPECT_FLOAT_EQ(lfo1().phase, 0.75f);
    EXPECT_EQ(lfo2.accumulator, before2);
}

TEST_F(Transport, StartAndSyncAreCalledOnThePlayEdgesOnly)
{
    // The overrides count and then call the base, so the processor still does its normal start and
    // sync work.
    struct Counting : brevina::BrevinaProcessor
    {
        void hostSequencerStarted(float ppq) override
        {
            ++started;
            brevina::BrevinaProcessor::hostSequencerStarted(ppq);
        }
        void hostSequencerSync(float ppq) override
        {
            ++synced;
            brevina::BrevinaProcessor::hostSequencerSync(ppq);
        }
        int started = 0, synced = 0;
    };
    auto counting = std::make_unique<Counting>();
    // This processor is made outside the rig, so it has to be prepared and given the play head by
    // hand.
    counting->prepareToPlay(44100.0, 512);
    counting->setPlayHead(&head);
    juce::AudioBuffer<float> buffer(2, 128);
    juce::MidiBuffer midi;
    position(120.0, 0.0, 0, false);
    counting->processBlock(buffer, midi);
    EXPECT_EQ(counting->started + counting->synced, 0);
    // The first playing block both starts and syncs, the next two sync again: one start, three
    // syncs. The position jumps 0.1 beat per block, far more than 128 samples last at 120 BPM
    // (about 0.006), and that does not count as a new start.
    for (int b = 0; b < 3; ++b)
    {
        position(120.0, 0.1 * b, 128 * (b + 1), true);
        counting->processBlock(buffer, midi);
    }
    EXPECT_EQ(counting->started, 1);
    EXPECT_EQ(counting->synced, 3);
    position(120.0, 0.5, 1024, false);
    counting->processBlock(buffer, midi);
    position(120.0, 0.5, 1152, true);
    counting->processBlock(buffer, midi); // played again: started again
    EXPECT_EQ(counting->started, 2);
    // Playing without tempo or position still starts and syncs.
    juce::AudioPlayHead::PositionInfo bare;
    // Tempo and position are empty optionals here. The host was already playing, and this block
    // brings the fifth sync: three, one after the restart, and this one.
    bare.setIsPlaying(true);
    head.info = bare;
    counting->processBlock(buffer, midi);
    EXPECT_EQ(counting->synced, 5);
}

TEST_F(Transport, WhilePlayingTheMusicalPositionIsTheHostsAndAStoppedHostRunsAClock)
{
    position(120.0, 2.0, 88200, true);
    // 441 samples at 44100 Hz are 0.01 s, which is 0.02 beats at 120 BPM, so the block runs from
    // 2.0 to 2.02.
    rig.block(441);
    EXPECT_DOUBLE_EQ(rig.patch().blockStartBeat, 2.0);
    EXPECT_NEAR(rig.patch().blockEndBeat, 2.02, 1e-9);
    // Stopped: a clock from the host's sample counter, relative to the first block seen.
    position(120.0, 2.0, 88200 + 441, false);
    rig.block(441);
    // Just the length is compared, since the clock of a stopped host has its own origin and does
    // not continue from ppq 2.0.
    EXPECT_NEAR(rig.patch().blockEndBeat - rig.patch().blockStartBeat, 0.02, 1e-9);
}

TEST_F(Transport, APositionBeyond32BitsIsKeptExactly)
{
    // 2147483649 overflows a 32-bit int and would be rounded in a float, while a double holds it
    // exactly.
    const int64_t far = (int64_t { 1 } << 31) + 1;
    position(120.0, 0.0, far, false);
    rig.block(64);
    EXPECT_EQ(rig.patch().blockSamplePosition, static_cast<double>(far));
}

// A plain TEST, because the fixture would install a play head.
TEST(TransportWithoutPlayHead, TheMusicalClockKeepsTime)
{
    // No play head (the Standalone): the rendered samples drive the musical clock.
    ProcessorRig rig;
    rig.block(441);
    const double first = rig.patch().blockEndBeat;
    rig.block(441);
    rig.block(441);
    EXPECT_GT(rig.patch().blockStartBeat, first - 1e-12);
    // Three blocks of 0.01 s at two beats per second end at 0.06 beats, so the clock runs at 120
    // BPM when no host gives a tempo.
    EXPECT_NEAR(rig.patch().blockEndBeat, 3 * 441 * 2.0 / 44100.0, 1e-9);
}
