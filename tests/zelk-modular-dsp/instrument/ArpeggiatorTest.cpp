/*
 * Plays a held chord through the keyboard's arpeggiator and checks which notes start and when. A
 * rig sets the arp fields and presses keys, then renders block by block; the trigger of voice 0
 * marks the start of a step and its note output gives the pitch. Time is counted in blocks of 512
 * internal frames, so timing checks allow an error of about one block. Settings have to be in
 * place before the chord is held, because the first step can start in the next block.
 */
#include "support/SynthRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// A mono synth whose arpeggiator is switched on, with its four switches bound to parameters.
struct ArpRig : SynthRig
{
    explicit ArpRig(float tempo = 120.0f) : SynthRig(1, false)
    {
        auto& g = engine.graph;
        g.tempo = tempo;
        // The arp parameters live outside the signal path: made here as free-standing params.
        latch = makeParam("arpLatch", 60, 0.0f);
        retrigger = makeParam("arpRetrigger", 61, 0.0f);
        gateLength = makeParam("arpGate", 62, 0.5f);
        active = makeParam("arpStep", 63, 1.0f);
        // The graph gets plain pointers while the rig keeps ownership, so these parameters must
        // stay alive for as long as blocks are rendered.
        g.arpParameters->latch = latch.get();
        g.arpParameters->retrigger = retrigger.get();
        g.arpParameters->gateLength = gateLength.get();
        g.arpParameters->stepActive = active.get();
        g.arpOn = true;
    }

    std::unique_ptr<zelk::Param> makeParam(const char* name, int port, float value)
    {
        return std::make_unique<zelk::Param>(&engine.graph, 0, 0, 0, port, name, zelk::Param::Range { -10.0f, 10.0f, value, 0 },
                                             nullptr, nullptr);
    }

    zelk::KeyBoard& keys() { return synth->getKeyBoard(); }

    // Renders `blocks` sub-blocks; returns, per block, the note started in it (or -1).
    std::vector<float> notesOver(int blocks)
    {
        // Only blocks in which voice 0 triggers add an entry, so the result can be shorter than
        // the number of blocks, or empty when nothing plays.
        std::vector<float> started;
        for (int b = 0; b < blocks; ++b)
        {
            block();
            if (trigger(0) == 1.0f)
                started.push_back(note(0));
        }
        return started;
    }

    // The press order 64, 60, 67 differs from both pitch orders, so a test can tell sorting by
    // time from sorting by pitch.
    void holdChord()
    {
        on(0, 64.0f);
        on(1, 60.0f);
        on(2, 67.0f);
    }

    std::unique_ptr<zelk::Param> latch, retrigger, gateLength, active;
};

std::vector<float> firstN(std::vector<float> v, size_t n)
{
    // Shortens but never pads: a run with too few notes stays short and is caught by the caller's
    // size check.
    v.resize(std::min(n, v.size()));
    return v;
}
} // namespace

TEST(Arpeggiator, StepLengthAt120Bpm)
{
    // The rate 176400 is four times 44.1 kHz. A beat at 120 bpm lasts 0.5 s, or 88200 frames, so
    // index 4 is half a beat.
    EXPECT_EQ(zelk::KeyBoard::stepLengthFrames(4, 176400.0f, 120.0f), 44100); // 0.25 s
    EXPECT_EQ(zelk::KeyBoard::stepLengthFrames(10, 176400.0f, 120.0f), 88200); // one beat
    EXPECT_EQ(zelk::KeyBoard::stepLengthFrames(0, 768000.0f, 0.0f), 1 << 30);  // no overflow near tempo 0
    // An index below the table falls back to one beat.
    EXPECT_EQ(zelk::KeyBoard::rateBeats(-1), 1.0f);
}

TEST(Arpeggiator, NotesStartEveryStepAtTheSyncedRate)
{
    ArpRig rig;
    rig.holdChord();
    std::vector<int> onsets;
    for (int b = 0; b < 400; ++b)
    {
        rig.block();
        if (rig.trigger(0) == 1.0f)
            onsets.push_back(b);
    }
    // The 400 blocks hold 204800 frames, a little over four and a half steps. Onsets are known
    // only to the block, so gaps of 86 or 87 blocks give 44032 or 44544 frames, both within the
    // tolerance.
    ASSERT_GE(onsets.size(), 4u);
    // 44100 internal frames a step: 86.1 blocks of 512.
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR((onsets[i] - onsets[i - 1]) * 512.0, 44101.0, 512.0);
}

TEST(Arpeggiator, PatternAndOctaveTables)
{
    struct Case
    {
        int pattern, octaveMode;
        std::vector<float> notes;
    };
    // Patterns 2 and 4 turn round without repeating the end note, while 3 and 5 play it twice.
    // Octave modes 1 and 2 add one or two octaves in the direction of the pattern, so pattern 1
    // continues downwards from 60 to 55; mode 4 goes on with the octave below.
    const std::vector<Case> cases = {
        { 0, 0, { 60, 64, 67, 60, 64, 67, 60 } },
        { 1, 0, { 67, 64, 60, 67, 64, 60, 67 } },
        { 2, 0, { 60, 64, 67, 64, 60, 64, 67 } },
        { 3, 0, { 60, 64, 67, 67, 64, 60, 60 } },
        { 4, 0, { 67, 64, 60, 64, 67, 64, 60 } },
        { 5, 0, { 67, 64, 60, 60, 64, 67, 67 } },
        { 0, 1, { 60, 64, 67, 72, 76, 79, 60 } },
        { 0, 2, { 60, 64, 67, 72, 76, 79, 84, 88, 91, 60 } },
        { 1, 1, { 67, 64, 60, 55, 52, 48, 67 } },
        { 2, 1, { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64 } },
        { 0, 4, { 60, 64, 67, 48, 52, 55, 60 } },
    };
    for (const Case& c : cases)
    {
        ArpRig rig(360.0f); // short steps: rate index 9 at 360 bpm is 3675 frames
        rig.keys().arp.rateIndex = 9;
        rig.keys().arp.patternMode = c.pattern;
        rig.keys().arp.octaveMode = c.octaveMode;
        rig.holdChord();
        // A step of 3675 frames is about 7.2 blocks, so eight blocks a note plus eight spare are
        // enough: seven notes get 64 blocks, or nearly nine steps.
        const auto played = firstN(rig.notesOver(static_cast<int>(c.notes.size()) * 8 + 8), c.notes.size());
        ASSERT_EQ(played.size(), c.notes.size()) << "pattern " << c.pattern;
        for (size_t i = 0; i < c.notes.size(); ++i)
            EXPECT_NEAR(played[i], c.notes[i], 0.01f) << "pattern " << c.pattern << " octave mode " << c.octaveMode << " step " << i;
    }
}

TEST(Arpeggiator, OrderModes)
{
    struct Case
    {
        int order;
        std::vector<float> notes; // pressed 64, 60, 67 (67 newest); pattern up
    };
    // Order 0 follows the presses, 1 reverses them and 3 sorts from high to low. The pattern table
    // above relies on the default, which sorts from low to high.
    for (const Case& c : { Case { 0, { 64, 60, 67 } }, Case { 1, { 67, 60, 64 } }, Case { 3, { 67, 64, 60 } } })
    {
        ArpRig rig(360.0f);
        rig.keys().arp.rateIndex = 9;
        rig.keys().arp.orderMode = c.order;
        rig.holdChord();
        const auto played = firstN(rig.notesOver(40), 3);
        ASSERT_EQ(played.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(played[i], c.notes[i], 0.01f) << "order " << c.order;
    }
}

TEST(Arpeggiator, GateLengthIsAFractionOfTheStepClampedTo0Point1And1Point9)
{
    struct Case
    {
        float gate;
        double fraction; // of the step the gate stays open
    };
    // The gate of 0.05 lies below the lower limit and is raised to 0.1, so it stays open for 4410
    // of the 44100 frames.
    for (const Case c : { Case { 0.5f, 0.5 }, Case { 0.05f, 0.1 }, Case { 0.25f, 0.25 } })
    {
        ArpRig rig;
        rig.setNow(rig.gateLength.get(), c.gate);
        rig.holdChord();
        int open = 0, blocks = 0;
        bool started = false;
        for (int b = 0; b < 90; ++b)
        {
            rig.block();
            started = started || rig.trigger(0) == 1.0f;
            if (started)
            {
                ++blocks;
                open += rig.gate(0) == 1.0f ? 1 : 0;
                // Counting stops at 86 blocks, or 44032 frames from the onset, just before the
                // next step would open the gate again and spoil the fraction.
                if (blocks == 86)
                    break;
            }
        }
        EXPECT_NEAR(open * 512.0 / 44100.0, c.fraction, 512.0 / 44100.0 + 0.001) << c.gate;
    }
}

TEST(Arpeggiator, StepsCycleThroughTheStepTable)
{
    ArpRig rig(360.0f);
    rig.keys().arp.rateIndex = 9;
    // The last step is inclusive: with 3 the steps run 0, 1, 2, 3 and then wrap to 0.
    rig.keys().arp.lastStep = 3;
    rig.holdChord();
    std::vector<int> steps;
    for (int b = 0; b < 80 && steps.size() < 6; ++b)
    {
        rig.block();
        if (rig.trigger(0) == 1.0f)
        {
            // The step index is read in the block that triggered, while it still names the step
            // that has just started.
            steps.push_back(rig.keys().arp.step);
            EXPECT_EQ(rig.engine.graph.arpParameters->stepStates[rig.keys().arp.step], zelk::ArpParameters::sounding);
        }
    }
    EXPECT_EQ(steps, (std::vector<int> { 0, 1, 2, 3, 0, 1 }));
}

TEST(Arpeggiator, InactiveStepsPlayNothing)
{
    ArpRig rig(360.0f);
    rig.keys().arp.rateIndex = 9;
    rig.setNow(rig.active.get(), 0.0f);
    rig.holdChord();
    // The 40 blocks span more than five steps, so an empty result means that steps went by in
    // silence.
    EXPECT_TRUE(rig.notesOver(40).empty());
}

TEST(Arpeggiator, LatchKeepsPlayingAndTheNextPressStartsANewChord)
{
    ArpRig rig(360.0f);
    rig.keys().arp.rateIndex = 9;
    rig.setNow(rig.latch.get(), 1.0f);
    rig.holdChord();
    rig.notesOver(10);
    rig.off(0);
    rig.off(1);
    rig.off(2);
    const auto afterRelease = rig.notesOver(40);
    EXPECT_GE(afterRelease.size(), 3u); // the latched chord keeps running
    rig.on(5, 72.0f);
    // The first note counted must already be 72, so the new press has to clear the latched chord
    // before another step plays from it.
    const auto newChord = firstN(rig.notesOver(40), 3);
    ASSERT_FALSE(newChord.empty());
    for (float n : newChord)
        EXPECT_NEAR(n, 72.0f, 0.01f);
}

TEST(Arpeggiator, WhenOffHeldNotesPlayDirectly)
{
    ArpRig rig;
    rig.engine.graph.arpOn = false;
    rig.holdChord();
    rig.block();
    EXPECT_EQ(rig.gate(0), 1.0f);
    EXPECT_NEAR(rig.note(0), 67.0f, 0.01f);
    EXPECT_EQ(rig.keys().arpRunning, 0);
}

TEST(Arpeggiator, TurningOffGivesTheVoicesBackTheirKeys)
{
    ArpRig rig(360.0f);
    rig.keys().arp.rateIndex = 9;
    rig.holdChord();
    // Twelve blocks are 6144 frames, enough to reach the second step, which plays 64. The 67
    // expected below therefore has to come from the key and not from what the arpeggiator last
    // played.
    rig.notesOver(12);
    rig.engine.graph.arpOn = false;
    rig.block();
    EXPECT_EQ(rig.gate(0), 1.0f);
    EXPECT_NEAR(rig.note(0), 67.0f, 0.01f); // the owner of voice 0 is the newest key
}

TEST(Arpeggiator, RandomPatternIsReproducibleWithASeedAndStaysInTheChord)
{
    std::vector<float> runs[2];
    for (auto& run : runs)
    {
        // The seed has to be in force while the rig is built, since it is withdrawn straight
        // afterwards, before any note is played.
        platform::setRandomSeedSequence(99u);
        ArpRig rig(360.0f);
        platform::setRandomSeedSequence(std::nullopt);
        rig.keys().arp.rateIndex = 9;
        rig.keys().arp.patternMode = 6;
        rig.keys().arp.octaveMode = 1;
        rig.holdChord();
        run = rig.notesOver(120);
        for (float n : run)
            EXPECT_TRUE(n == 60 || n == 64 || n == 67 || n == 72 || n == 76 || n == 79) << n;
    }
    // Comparing the vectors also compares their lengths, so the number of notes has to repeat as
    // well as their pitches.
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(Arpeggiator, HostBeatsPlaceTheSteps)
{
    ArpRig rig;
    // Host blocks of 128 frames at 120 bpm and 44.1 kHz span 128 / 22050 beats.
    const double beatsPerBlock = 128.0 / 22050.0;
    double beat = 1.0; // the block starting at beat 1.0 begins step 2 (0.5-beat steps)
    rig.holdChord();
    std::vector<double> onsetBeats;
    // The 200 blocks cover about 1.16 beats, which leaves room for just three half-beat lines:
    // 1.0, 1.5 and 2.0.
    for (int b = 0; b < 200; ++b)
    {
        brevina::EngineHost::BlockTiming timing;
        timing.samplePosition = 128.0 * b;
        timing.startBeat = beat;
        timing.endBeat = beat + beatsPerBlock;
        rig.block(timing);
        if (rig.trigger(0) == 1.0f)
            onsetBeats.push_back(beat);
        beat += beatsPerBlock;
    }
    ASSERT_GE(onsetBeats.size(), 3u);
    // An onset is noted as the start beat of its block. It passes only in the first block starting
    // on or after a line; a block starting just before 1.5 would leave a remainder close to 0.5.
    for (size_t i = 1; i < onsetBeats.size(); ++i)
        EXPECT_NEAR(std::fmod(onsetBeats[i], 0.5), 0.0, beatsPerBlock) << onsetBeats[i];
}
