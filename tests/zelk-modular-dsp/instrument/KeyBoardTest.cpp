/*
 * Sends touch and controller messages to a synth node and checks the port buffers it fills.
 * Messages wait in a queue until the next block is rendered, so a test posts, renders and then
 * reads gate, trigger, note or pitch from the lane of a voice. The keyboard decides which voice a
 * touch gets, depending on mono or poly playing and the allocation mode, and the voices turn that
 * into smoothed outputs. Later tests cover glide timing, MIDI output, MPE and the reuse of steady
 * buffers.
 */
#include "front/Midi.h"
#include "instrument/SynthNode.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"
#include "support/SynthRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace testsupport;
using zelk::SynthNode;


TEST(SynthNode, PitchIsInOctavesAboveNote48)
{
    SynthRig rig;
    rig.on(0, 60.0f);
    rig.block();
    // Pitch is (note - 48) / 12, so 60 gives 1.0, and 80 further down gives 32 / 12, about 2.667.
    EXPECT_NEAR(rig.engine.graph.getPort(SynthNode::pitchPort).main[0][0], 1.0f, 0.01f);
    rig.off(0);
    rig.on(1, 80.0f);
    rig.block();
    rig.block();
    // The second note may land on either voice, so the open gate tells which lane to read.
    const int lane = rig.gate(0) == 1.0f ? 0 : 1;
    EXPECT_NEAR(rig.engine.graph.getPort(SynthNode::pitchPort).main[100][lane], 2.666f, 0.01f);
    EXPECT_NEAR(rig.note(lane, SynthNode::keyTrackingPort), 80.0f, 0.01f); // key tracking settles on its own
}

TEST(SynthNode, PitchWheelAddsTheBendRange)
{
    SynthRig rig;
    rig.on(0, 60.0f);
    rig.post(-224, -1, -1.0f, 1.0f);
    for (int i = 0; i < 60; ++i) // the wheel parameter glides
        rig.block();
    EXPECT_NEAR(rig.engine.graph.getPort(SynthNode::pitchPort).main[0][0], (60.0f - 48.0f + 2.0f) / 12.0f, 1e-5f);
    // The new range applies from the next block without another wheel message: the pitch goes from
    // 14 / 12 to 24 / 12.
    rig.engine.graph.pitchBendRangeRpn = 12.0f;
    rig.block();
    EXPECT_NEAR(rig.engine.graph.getPort(SynthNode::pitchPort).main[0][0], (60.0f - 48.0f + 12.0f) / 12.0f, 1e-5f);
}

TEST(SynthNode, NoteOnAndOffInOneBlockEndWithTheGateClosedAndNoTrigger)
{
    SynthRig rig;
    rig.on(0, 60.0f);
    rig.off(0);
    // Both messages are taken from the queue before the block is filled, so the release also
    // cancels the trigger of the press.
    rig.block();
    EXPECT_EQ(rig.gates(), 0);
    EXPECT_EQ(rig.trigger(0), 0.0f);
}

TEST(SynthNode, TriggerLastsOneBlockAndGatePersists)
{
    SynthRig rig;
    rig.on(0, 60.0f, 0.5f);
    rig.block();
    EXPECT_EQ(rig.trigger(0), 1.0f);
    EXPECT_EQ(rig.gate(0), 1.0f);
    EXPECT_FLOAT_EQ(rig.engine.graph.getPort(SynthNode::velocityPort).main[7][0], 0.5f);
    rig.block();
    EXPECT_EQ(rig.trigger(0), 0.0f);
    EXPECT_EQ(rig.gate(0), 1.0f);
}

TEST(SynthNode, ControllerMessagesMoveTheModWheel)
{
    SynthRig rig;
    // The third argument is the controller number. 1.5 still moves the mod wheel, while 120 and 7
    // below leave it at 0.75.
    rig.post(-176, -1, 1.5f, 0.75f);
    rig.block();
    EXPECT_FLOAT_EQ(rig.engine.graph.getParam("modWheel")->value, 0.75f);
    rig.post(-176, -1, 120.0f, 0.25f);
    rig.post(-176, -1, 7.0f, 0.25f);
    rig.block();
    EXPECT_FLOAT_EQ(rig.engine.graph.getParam("modWheel")->value, 0.75f);
}

// Voices chosen for sequences of notes under each allocation mode (two voices).
TEST(VoiceAllocation, SequentialNotesPerMode)
{
    struct Case
    {
        int mode;
        std::vector<int> lanes; // lane of each of three notes pressed and released in turn
    };
    // Modes 0 and 1 give the same lanes here, since a voice is always free; they part only when
    // one has to be stolen, as the tests below show.
    for (const Case& c : { Case { 1, { 0, 1, 0 } }, Case { 0, { 0, 1, 0 } }, Case { 2, { 0, 0, 0 } }, Case { 3, { 1, 1, 1 } } })
    {
        SynthRig rig(c.mode);
        for (int i = 0; i < 3; ++i)
        {
            rig.on(i, 60.0f + static_cast<float>(i));
            rig.block();
            // gates() is a bit mask with one bit per voice: 1 is voice 0, 2 is voice 1 and 3 is
            // both.
            EXPECT_EQ(rig.gates(), 1 << c.lanes[static_cast<size_t>(i)]) << "mode " << c.mode << " note " << i;
            rig.off(i);
            rig.block();
        }
    }
}

TEST(VoiceAllocation, AlternatingStealsTheNewestVoiceAndReturnsItWithoutATrigger)
{
    SynthRig rig(1);
    rig.on(0, 45.0f); // A
    rig.block();
    rig.on(1, 47.0f); // B
    rig.block();
    EXPECT_EQ(rig.gates(), 3);
    rig.on(2, 48.0f); // C steals voice 1
    rig.block();
    EXPECT_EQ(rig.trigger(1), 1.0f);
    EXPECT_NEAR(rig.note(1), 48.0f, 0.01f);
    EXPECT_NEAR(rig.note(0), 45.0f, 0.01f);
    // B is still held when C ends, so voice 1 goes back to 47 with its gate open throughout.
    rig.off(2);
    rig.block();
    EXPECT_EQ(rig.gates(), 3);
    EXPECT_EQ(rig.trigger(1), 0.0f);
    EXPECT_NEAR(rig.note(1), 47.0f, 0.01f); // back to B
}

TEST(VoiceAllocation, FirstSynthModesKeepTheirFirstVoice)
{
    for (const int mode : { 2, 3 })
    {
        // Mode 3 mirrors mode 2: it fills voice 1 first and steals voice 0.
        const int first = mode == 2 ? 0 : 1;
        const int second = 1 - first;
        SynthRig rig(mode);
        rig.on(0, 40.0f);
        rig.block();
        EXPECT_EQ(rig.gates(), 1 << first);
        rig.on(1, 50.0f);
        rig.block();
        EXPECT_EQ(rig.gates(), 3);
        EXPECT_NEAR(rig.note(second), 50.0f, 0.01f);
        rig.on(2, 55.0f); // steals the second voice, never the first
        rig.block();
        EXPECT_NEAR(rig.note(first), 40.0f, 0.01f);
        EXPECT_NEAR(rig.note(second), 55.0f, 0.01f);
        EXPECT_EQ(rig.trigger(first), 0.0f);
    }
}

TEST(VoiceAllocation, LeastRecentlyUsedModeStealsTheOldestVoice)
{
    SynthRig rig(0);
    rig.on(0, 40.0f);
    rig.block();
    rig.on(1, 50.0f);
    rig.block();
    rig.on(2, 55.0f);
    rig.block();
    EXPECT_NEAR(rig.note(0), 55.0f, 0.01f); // voice 0 was used longest ago
    EXPECT_NEAR(rig.note(1), 50.0f, 0.01f);
}

TEST(VoiceAllocation, MonoPlaysVoiceZeroAndReturnsToTheLastHeldNote)
{
    SynthRig rig(1, false);
    rig.on(0, 40.0f);
    rig.block();
    rig.on(1, 43.0f);
    rig.block();
    rig.on(2, 47.0f);
    rig.block();
    EXPECT_EQ(rig.gates(), 1);
    EXPECT_NEAR(rig.note(0), 47.0f, 0.01f);
    // The releases peel the notes off from the newest to the oldest, and the gate closes only when
    // no key is left.
    rig.off(2);
    rig.block();
    EXPECT_EQ(rig.gates(), 1);
    EXPECT_EQ(rig.trigger(0), 0.0f);
    EXPECT_NEAR(rig.note(0), 43.0f, 0.01f); // the most recently pressed still-held note
    rig.off(1);
    rig.block();
    EXPECT_NEAR(rig.note(0), 40.0f, 0.01f);
    rig.off(0);
    rig.block();
    EXPECT_EQ(rig.gates(), 0);
}

TEST(VoiceAllocation, HoldDropsTheStolenTouchAndMarksIt)
{
    SynthRig rig(1, false);
    // Without hold the voice would return to touch 3, as in the mono test above. With hold the
    // stolen touch is forgotten, so releasing touch 5 leaves nothing to play.
    rig.engine.graph.synthHeld = true;
    rig.on(3, 40.0f);
    rig.block();
    rig.on(5, 45.0f);
    rig.block();
    EXPECT_EQ(rig.engine.graph.droppedTouchMask.load(), 1 << 4); // touch 3 -> bit 4
    EXPECT_FALSE(rig.synth->getKeyBoard().touch(3).down);
    rig.off(5);
    rig.block();
    EXPECT_EQ(rig.gates(), 0); // the stolen note does not come back
}

TEST(VoiceAllocation, HeldReleaseKeepsSoundingUntilHoldEnds)
{
    SynthRig rig(1);
    rig.on(0, 40.0f);
    // The key is up after this message, yet the gate stays open until message -136 ends the hold.
    rig.post(-135, 0, 0, 0); // released while hold is on
    rig.block();
    EXPECT_EQ(rig.gates(), 1);
    rig.post(-136, 0, 0, 0);
    rig.block();
    EXPECT_EQ(rig.gates(), 0);
}

TEST(VoiceAllocation, VoiceOffForATouchWithoutAVoiceReleasesNothing)
{
    SynthRig rig(1);
    rig.on(0, 40.0f);
    rig.block();
    rig.off(7);
    rig.off(30); // not a touch slot
    rig.post(-144, -2, 50.0f, 1.0f);
    rig.block();
    // A mask of 1 shows two things: voice 0 survived the stray releases, and the press with index
    // -2 did not start voice 1.
    EXPECT_EQ(rig.gates(), 1);
}

TEST(VoiceAllocation, GlideOnLegatoGlidesOnlyLegatoTransitions)
{
    SynthRig rig(1, false);
    // Each frame covers 0.05 % of the remaining distance, so 512 frames cover about 23 %: a glide
    // from 40 to 52 stands near 42.7 after one block.
    rig.setNow(rig.glide, 0.0005f);
    rig.engine.graph.setGlideOnLegato(true);
    rig.engine.graph.setLegato(true);
    rig.on(0, 40.0f);
    rig.block();
    EXPECT_NEAR(rig.note(0), 40.0f, 0.01f); // a fresh note jumps
    rig.on(1, 52.0f);                      // legato: the gate is still open
    rig.block();
    EXPECT_GT(rig.note(0), 40.5f);
    EXPECT_LT(rig.note(0), 51.5f); // gliding
    // With both keys up the gate closes, so the next note is no longer legato and jumps to its
    // pitch.
    rig.off(1);
    rig.off(0);
    rig.block();
    rig.engine.graph.setLegato(false);
    rig.on(2, 60.0f);
    rig.block();
    EXPECT_NEAR(rig.note(0), 60.0f, 0.01f);
}

TEST(VoiceAllocation, GlideTakesTheSameSecondsAtEveryHostRate)
{
    // The glide input is the per-frame coefficient for the actual internal rate.
    std::vector<double> seconds;
    for (const float rate : { 44100.0f, 96000.0f })
    {
        SynthRig rig(1, false);
        rig.engine.prepare(rate, 512);
        const float fs = 4.0f * rate;
        const float tau = 0.05f;
        // With this coefficient a one-pole glide covers 1 - 1/e, about 63 %, of the distance in
        // tau seconds. That is 8820 internal frames at 44.1 kHz and 19200 at 96 kHz.
        rig.setNow(rig.glide, 1.0f - std::exp(-1.0f / (tau * fs)));
        rig.on(0, 48.0f);
        rig.block();
        // With this flag off, a note that follows a closed gate glides too.
        rig.engine.graph.setGlideOnLegato(false);
        rig.off(0);
        rig.on(1, 60.0f);
        int frames = 0;
        bool reached = false;
        // The frame limit ends the loop if the pitch never gets there, and the time check then
        // fails instead of the test hanging.
        while (!reached && frames < 1000000)
            rig.engine.renderHostBlock(rig.out.data(), 128, {}, [&](int) {
                const auto& p = rig.engine.graph.getPort(SynthNode::pitchPort);
                // The threshold is 48 + 12 * 0.632, about note 55.6. Counting stops within the
                // block at the frame that reaches it.
                for (int f = 0; f < rig.engine.graph.dspGlobals.blockFrames && !reached; ++f, ++frames)
                    reached = p.main[f][0] * 12.0f + 48.0f >= 48.0f + 12.0f * (1.0f - std::exp(-1.0f));
            });
        seconds.push_back(frames / fs);
    }
    EXPECT_NEAR(seconds[0], 0.05, 0.002);
    EXPECT_NEAR(seconds[1], seconds[0], 0.001);
}

TEST(VoiceAllocation, ModeChangeFromAnotherThreadIsAppliedOnTheAudioThread)
{
    SynthRig rig(1);
    rig.on(0, 40.0f);
    rig.block();
    rig.engine.graph.voiceAllocationMode = 3;
    std::thread ui([&] { rig.synth->getKeyBoard().requestReset(); });
    ui.join();
    // The request alone leaves the voices as they are; the next block carries it out and closes
    // the gate even though the key is still held.
    EXPECT_EQ(rig.gates(), 1); // nothing changed off the audio thread
    rig.block();
    EXPECT_EQ(rig.gates(), 0);
    rig.on(1, 50.0f);
    rig.block();
    EXPECT_EQ(rig.gates(), 2); // mode 3 starts with voice 1
}

TEST(VoiceAllocation, GlobalPressureReachesIdleVoicesAndNoteOffsetUsesTheBendRange)
{
    SynthRig rig(1);
    rig.post(-208, 0, 0.5f, 0.0f);
    for (int i = 0; i < 40; ++i)
        rig.block();
    // Lane 1 is read although no note has been played on any voice.
    EXPECT_NEAR(rig.engine.graph.getPort(SynthNode::pressurePort).main[0][1], 0.5f, 0.01f);

    rig.engine.graph.pitchBendRange = 12;
    rig.on(0, 60.0f);
    rig.post(-130, 0, -1.0f, 0.5f); // half the range: 6 semitones
    rig.block();
    EXPECT_NEAR(rig.note(0), 66.0f, 0.01f);
    // Once set, the per-note range replaces the general one: 0.25 * 48 gives 12 semitones, where
    // the old range would give 3.
    rig.engine.graph.perNoteBendRange = 48.0f;
    rig.post(-130, 0, -1.0f, 0.25f);
    rig.block();
    EXPECT_NEAR(rig.note(0), 72.0f, 0.01f);
}

TEST(SynthNode, VoiceWorkAllocatesNothing)
{
    SynthRig rig(1);
    // One block runs before counting begins, so the allocations of a first block stay out of the
    // result.
    rig.block();
    testsupport::AllocationScope scope;
    for (int i = 0; i < 200; ++i)
    {
        rig.on(i % 18, 40.0f + static_cast<float>(i % 30), 0.8f);
        rig.post(-131, i % 18, -1, 0.3f);
        rig.post(-224, -1, -1, 0.1f);
        // Only touches 1, 4, 7, 10, 13 and 16 are ever released here. The others are pressed again
        // while still down, so stealing and repeated presses are exercised as well.
        if (i % 3 == 0)
            rig.off((i + 7) % 18);
        rig.block();
    }
    EXPECT_EQ(scope.count(), 0u);
}

namespace
{
// Records the bytes the synth node sends out.
struct RecordingDevice : zelk::SoundDevice
{
    void sendPluginMIDI(unsigned long long, const unsigned char* bytes, int count) override
    {
        // The bytes are copied so that they can be compared after the block has been rendered.
        sent.emplace_back(bytes, bytes + count);
    }
    std::vector<std::vector<unsigned char>> sent;
};
} // namespace

TEST(SynthNode, MidiOutputMessagesBecomeBytes)
{
    SynthRig rig;
    RecordingDevice device;
    // The local device is destroyed before the rig, which is why the engine gets its own device
    // back at the end of the test.
    rig.engine.sugar->soundDevice = &device;
    rig.post(144, zelk::packMidiOut(60, 100, 1), 0, 0);
    rig.post(176, zelk::packMidiOut(7, 64, 3), 0, 0);
    // Channels count from 1 in the packed form and from 0 in the status byte, so channel 2 becomes
    // 0xD1. Channel pressure has a single data byte, so the first number is not sent.
    rig.post(208, zelk::packMidiOut(0, 90, 2), 0, 0);
    rig.post(144, zelk::packMidiOut(61, 1, 17), 0, 0); // MPE without a zone: first channel
    rig.block();
    ASSERT_EQ(device.sent.size(), 4u);
    EXPECT_EQ(device.sent[0], (std::vector<unsigned char> { 0x90, 0x3C, 0x64 }));
    EXPECT_EQ(device.sent[1], (std::vector<unsigned char> { 0xB2, 7, 64 }));
    EXPECT_EQ(device.sent[2], (std::vector<unsigned char> { 0xD1, 90 }));
    EXPECT_EQ(device.sent[3], (std::vector<unsigned char> { 0x90, 61, 1 }));
    rig.engine.sugar->soundDevice = &rig.engine.device;
}

TEST(SynthNode, TimbreJoinsTheModWheelOutsideMpeOnly)
{
    SynthRig rig;
    rig.on(0, 60.0f);
    rig.post(-132, 0, -1.0f, 0.5f);
    for (int i = 0; i < 40; ++i)
        rig.block();
    EXPECT_NEAR(rig.engine.graph.getPort(SynthNode::modWheelPort).main[0][0], 0.5f, 0.01f);
    EXPECT_EQ(rig.engine.graph.getPort(SynthNode::mpeDim3Port).main[0][0], 0.0f);

    // An MPE configuration message on channel 1 with 15 members switches MPE input on.
    auto& midi = *rig.engine.sugar->midi;
    // Controllers 101 and 100 select the registered parameter 6 and have to come before controller
    // 6, which carries the member count.
    midi.midiEvent(0, 0xB0, 101, 0);
    midi.midiEvent(0, 0xB0, 100, 6);
    midi.midiEvent(0, 0xB0, 6, 15);
    ASSERT_TRUE(midi.mpeInputActive());
    rig.on(0, 60.0f);
    rig.post(-132, 0, -1.0f, 0.5f);
    for (int i = 0; i < 40; ++i)
        rig.block();
    // The second press may take the other voice, so the lane is looked up again.
    const int lane = rig.gate(0) == 1.0f ? 0 : 1;
    EXPECT_NEAR(rig.engine.graph.getPort(SynthNode::modWheelPort).main[0][lane], 0.0f, 0.01f);
    EXPECT_NEAR(rig.engine.graph.getPort(SynthNode::mpeDim3Port).main[0][lane], 0.5f, 0.01f);
}

TEST(SynthNode, PitchFollowsTheOnePoleGlideFrameByFrameAndRestsOnTheNote)
{
    // c <- c + (t - c) a in double precision, and exactly t once a step no longer moves it.
    SynthRig rig(1, false);
    rig.setNow(rig.glide, 0.03125f);
    rig.on(0, 48.0f);
    rig.block();
    rig.engine.graph.setGlideOnLegato(false);
    rig.off(0);
    rig.on(1, 60.0f);
    auto& main = rig.synth->getVoices().mainPitch;
    // The model starts from the voice's own state, so the two sequences can be compared for exact
    // equality.
    double c = main.current[0];
    bool rested = false;
    int mismatches = 0;
    for (int b = 0; b < 6; ++b)
        rig.engine.renderHostBlock(rig.out.data(), 128, {}, [&](int) {
            const auto& pitch = rig.engine.graph.getPort(SynthNode::pitchPort);
            const auto& key = rig.engine.graph.getPort(SynthNode::keyTrackingPort);
            for (int f = 0; f < rig.engine.graph.dspGlobals.blockFrames; ++f)
            {
                const double next = c + (60.0 - c) * 0.03125;
                // Close to the target a step becomes too small to change a double, and the glide
                // would stall just short of 60. That happens after roughly a thousand of the 3072
                // frames rendered here.
                c = next == c ? 60.0 : next;
                rested = rested || c == 60.0;
                // This is the float nearest to 1/12. Dividing by 12 could round differently and
                // break the exact comparison.
                const float expected = (static_cast<float>(c) - 48.0f + 0.0f) * 0.0833333358f;
                mismatches += pitch.main[f][0] != expected;
                if (rested)
                    mismatches += key.main[f][0] != (60.0f - 48.0f + 0.0f) * 0.0833333358f;
            }
        });
    EXPECT_TRUE(rested);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(main.current[0], 60.0);
}

// Outputs standing at one value are left as the block before filled them: the samples are
// those of a synth node that writes every block, through glides, wheel moves (collected into
// the mod-wheel output's own buffer) and notes; a resting pitch is not written again.
TEST(SynthNode, HeldOutputsGiveTheSameSamplesAndSpareTheRestingBlocks)
{
    const int ports[] = { SynthNode::pitchPort,      SynthNode::pitchAuxPort,   SynthNode::keyTrackingPort,
                          SynthNode::velocityPort,   SynthNode::velocityOffPort, SynthNode::pressurePort,
                          SynthNode::modWheelPort,   SynthNode::mpeDim3Port,    SynthNode::ribbon1Port,
                          SynthNode::ribbon2Port };
    // Both runs follow the same script and differ only in holdSteadyOutputs. The script changes
    // one thing at a time, with steady stretches between, so outputs go in and out of the held
    // state.
    auto play = [&](bool hold) {
        SynthRig rig(1, false);
        rig.engine.graph.holdSteadyOutputs = hold ? 1 : 0;
        std::vector<Vec4> captured;
        for (int b = 0; b < 40; ++b)
        {
            if (b == 0)
                rig.on(0, 48.0f, 0.5f);
            if (b == 6)
            {
                rig.setNow(rig.glide, 0.03125f);
                rig.engine.graph.setGlideOnLegato(false);
                rig.off(0);
                rig.on(1, 60.0f, 0.75f);
            }
            if (b == 14)
                rig.post(-224, -1, -1.0f, 0.5f); // pitch wheel
            if (b == 22)
                rig.post(-176, -1, 1.0f, 0.75f); // mod wheel
            if (b == 30)
                rig.off(1);
            rig.engine.renderHostBlock(rig.out.data(), 128, {}, [&](int) {
                for (int port : ports)
                    for (int f = 0; f < rig.engine.graph.dspGlobals.blockFrames; ++f)
                        captured.push_back(rig.engine.graph.getPort(port).main[f]);
            });
        }
        return captured;
    };
    const auto held = play(true), written = play(false);
    ASSERT_EQ(held.size(), written.size());
    // Comparing bytes also tells 0.0 from -0.0, which a float comparison would take as equal.
    for (size_t i = 0; i < held.size(); ++i)
        ASSERT_EQ(std::memcmp(&held[i], &written[i], sizeof(Vec4)), 0) << "entry " << i;

    SynthRig rig(1, false);
    rig.on(0, 60.0f);
    for (int b = 0; b < 3; ++b)
        rig.block();
    auto& pitch = rig.engine.graph.getPort(SynthNode::pitchPort).main[200];
    auto& velocity = rig.engine.graph.getPort(SynthNode::velocityPort).main[200];
    ASSERT_NEAR(pitch[0], 1.0f, 1e-6f);
    // The marker -1 is a value the node would not write here. If it is still there after a block,
    // the buffer was left alone.
    pitch.set(0, -1.0f);
    velocity.set(0, -1.0f);
    rig.block();
    EXPECT_EQ(pitch[0], -1.0f);
    EXPECT_EQ(velocity[0], -1.0f);
    // The new pitch differs from the held one, so the buffer has to be filled again and the marker
    // disappears.
    rig.on(1, 72.0f); // a new note writes again
    rig.block();
    rig.block();
    EXPECT_NE(pitch[0], -1.0f);
}
