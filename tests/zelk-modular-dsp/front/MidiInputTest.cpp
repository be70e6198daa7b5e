/*
 * Feeds MIDI to an engine and checks the synth messages, device notices and settings that come
 * out. Most tests use send() for one complete message and take() to collect what reached the
 * synth; midiRead() instead queues raw bytes, which have no effect until processQueuedInput() or
 * the block loop drains them. A sounding note is tied to a slot from 0 to 17 by its channel and
 * number, and its later messages carry that slot in data. Settings such as the input channel, zone
 * and controller modes persist between sends, so the order of messages is part of what is tested.
 */
#include "support/AllocationCounter.h"
#include "support/MidiFixture.h"

#include "Platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

using namespace testsupport;
using zelk::SynthMessage;
using T = zelk::SynthMessageType;

namespace
{
// The relative order of the messages is kept, so an index into the result follows the order of the
// notes sent.
std::vector<SynthMessage> ofType(const std::vector<SynthMessage>& all, T t)
{
    std::vector<SynthMessage> out;
    for (const auto& m : all)
        if (m.type == typeOf(t))
            out.push_back(m);
    return out;
}

// Selects RPN (msb, lsb) on a channel and sends the data entry msb.
void sendRpn(MidiEngine& e, int channel, int msb, int lsb, int dataMsb)
{
    // Controllers 101 and 100 select the parameter and must come before 6, because data entry
    // applies to whatever is selected on the channel at that moment.
    const uint8_t cc = static_cast<uint8_t>(0xB0 | channel);
    e.send(cc, 101, static_cast<uint8_t>(msb));
    e.send(cc, 100, static_cast<uint8_t>(lsb));
    e.send(cc, 6, static_cast<uint8_t>(dataMsb));
}
} // namespace

TEST(MidiInput, NoteOnPostsExpressionBeforeTheVoiceAndNoteOffReleasesIt)
{
    MidiEngine e;
    e.send(0x90, 60, 100, 1234);
    const auto on = e.take();
    ASSERT_EQ(on.size(), 4u);
    EXPECT_EQ(on[0].type, typeOf(T::VOICE_NOTE_OFFSET));
    EXPECT_EQ(on[1].type, typeOf(T::VOICE_TIMBRE));
    EXPECT_EQ(on[2].type, typeOf(T::VOICE_PRESSURE));
    EXPECT_EQ(on[3].type, typeOf(T::VOICE_ON));
    for (const auto& m : on)
    {
        EXPECT_EQ(m.time, 1234u);
        EXPECT_EQ(m.data, 0); // first slot
    }
    // -1 in a stands for no particular note here; the voice is found by the slot in data.
    EXPECT_EQ(on[0].a, -1.0f);
    EXPECT_EQ(on[0].b, 0.0f);
    EXPECT_EQ(on[1].a, 60.0f);
    EXPECT_EQ(on[3].a, 60.0f);
    EXPECT_FLOAT_EQ(on[3].b, 100.0f / 127.0f);

    e.send(0x80, 60, 64);
    const auto off = e.take();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].type, typeOf(T::VOICE_OFF));
    EXPECT_EQ(off[0].data, 0);
    EXPECT_EQ(off[0].a, 60.0f);
    EXPECT_FLOAT_EQ(off[0].b, 64.0f / 127.0f);
    EXPECT_EQ(e.device.keys, (std::vector<std::pair<int, bool>> { { 60, true }, { 60, false } }));

    // Velocity 0 is a note-off; a note-off for a silent note is ignored.
    e.send(0x90, 61, 1);
    e.take();
    // The off message comes from a note-on status, so a release cannot be recognised by 0x80
    // alone.
    e.send(0x90, 61, 0);
    EXPECT_EQ(ofType(e.take(), T::VOICE_OFF).size(), 1u);
    e.send(0x80, 99, 0);
    EXPECT_TRUE(e.take().empty());
}

TEST(MidiInput, HeldSynthTurnsNoteOffIntoHeldRelease)
{
    MidiEngine e;
    // With this flag the release is reported as held and the device is told the note, in place of
    // a plain VOICE_OFF.
    e.graph.held = true;
    e.send(0x90, 50, 90);
    e.take();
    e.send(0x80, 50, 0);
    const auto m = e.take();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, typeOf(T::VOICE_HELD_RELEASE));
    EXPECT_EQ(e.device.held, std::vector<int> { 50 });
}

TEST(MidiInput, ChannelFilter)
{
    struct Case
    {
        int inputChannel;
        int statusChannel;
        bool plays;
    };
    // Input channel 0 accepts any channel, and 1 to 16 are one above the status nibble: setting 5
    // plays status channel 4 and rejects 5.
    const Case cases[] = {
        { 0, 0, true }, { 0, 9, true }, { 0, 15, true }, { 5, 4, true }, { 5, 3, false }, { 5, 5, false }, { 16, 15, true }, { 16, 0, false },
        { 17, 0, false }, // MPE without a zone accepts nothing
    };
    for (const Case& c : cases)
    {
        MidiEngine e;
        e.midi().inputChannel = c.inputChannel;
        e.send(static_cast<uint8_t>(0x90 | c.statusChannel), 60, 100);
        EXPECT_EQ(ofType(e.take(), T::VOICE_ON).size(), c.plays ? 1u : 0u)
            << "input channel " << c.inputChannel << ", status channel " << c.statusChannel;
    }
}

TEST(MidiInput, MpeZonesRouteChannelsAndPerNoteBend)
{
    MidiEngine e;
    auto& midi = e.midi();
    midi.inputChannel = 17;
    // Zone 0 with 15 members takes channel 0 as manager and 1 to 15 as members, so a note on any
    // of the 16 channels plays.
    midi.inputZone = 0;
    midi.inputMemberCount = 15;
    for (int ch = 0; ch < 16; ++ch)
        e.send(static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(40 + ch), 100);
    const auto ons = ofType(e.take(), T::VOICE_ON);
    ASSERT_EQ(ons.size(), 16u);

    // Bend on member channel 2 (index 1) moves only the note of that channel.
    e.send(0xE1, 0, 127); // 16256: (16256 - 8192) / 8191
    const auto bend = e.take();
    ASSERT_EQ(bend.size(), 1u);
    EXPECT_EQ(bend[0].type, typeOf(T::VOICE_NOTE_OFFSET));
    // ons[1] is the note sent on status channel 1, so its slot is the one the bend must address.
    EXPECT_EQ(bend[0].data, ons[1].data);
    EXPECT_FLOAT_EQ(bend[0].b, (16256.0f - 8192.0f) / 8191.0f);
    // The bend is also stored per channel, which is where a later note on the channel gets its
    // starting offset.
    EXPECT_FLOAT_EQ(midi.channelBend[1], bend[0].b);

    // Bend on the manager channel is the global bend.
    e.send(0xE0, 0, 96);
    const auto global = e.take();
    ASSERT_EQ(global.size(), 1u);
    // One message without a slot's offset type: the manager's bend is not spread over the sixteen
    // sounding notes.
    EXPECT_EQ(global[0].type, typeOf(T::PITCH_BEND));

    // A new note on channel 2 starts with that channel's bend; timbre on 74 goes per channel.
    e.send(0xB1, 74, 127);
    const auto timbre = e.take();
    ASSERT_EQ(timbre.size(), 1u);
    EXPECT_EQ(timbre[0].type, typeOf(T::VOICE_TIMBRE));
    EXPECT_FLOAT_EQ(timbre[0].b, 1.0f);
    e.send(0x81, 41, 0);
    e.take();
    e.send(0x91, 70, 100);
    const auto fresh = e.take();
    ASSERT_EQ(fresh.size(), 4u);
    // Note 41 was released before, so nothing on the channel is sounding and both values must come
    // from the stored channel state.
    EXPECT_FLOAT_EQ(fresh[0].b, bend[0].b);
    EXPECT_FLOAT_EQ(fresh[1].b, 1.0f);
}

TEST(MidiInput, UpperZoneAcceptsOnlyItsChannels)
{
    MidiEngine e;
    e.midi().inputChannel = 17;
    // The upper zone counts downwards: manager 15 and three members 14, 13 and 12, hence ch >= 12.
    // The same note number on four channels still starts four voices.
    e.midi().inputZone = 15;
    e.midi().inputMemberCount = 3;
    for (int ch = 0; ch < 16; ++ch)
    {
        e.send(static_cast<uint8_t>(0x90 | ch), 60, 100);
        EXPECT_EQ(ofType(e.take(), T::VOICE_ON).size(), ch >= 12 ? 1u : 0u) << "channel " << ch;
    }
}

TEST(MidiInput, MpeConfigurationMessageSwitchesMpeOnAndOff)
{
    MidiEngine e;
    e.send(0x90, 60, 100);
    e.take();
    // RPN 6 carries the member count in its data entry, here 15, and the channel it arrives on
    // picks the zone.
    sendRpn(e, 0, 0, 6, 15);
    const auto m = e.take();
    ASSERT_FALSE(m.empty());
    // The sounding note is stopped before the channels change their meaning, since its note-off
    // might no longer be routed to it.
    EXPECT_EQ(m[0].type, typeOf(T::ALL_VOICES_OFF));
    EXPECT_EQ(m[0].time, 0u);
    auto& midi = e.midi();
    EXPECT_EQ(midi.inputChannel, 17);
    EXPECT_EQ(midi.inputZone, 0);
    EXPECT_EQ(midi.inputMemberCount, 15);
    EXPECT_TRUE(midi.mpeInputActive());
    EXPECT_EQ(e.graph.pitchBendRangeRpn, 2.0f);
    EXPECT_EQ(e.graph.perNoteBendRange, 48.0f);
    // The device is told 3 for a bend range change and 4 after them; the two ranges account for
    // the first two entries.
    EXPECT_EQ(e.device.settings, (std::vector<int> { 3, 3, 4 }));

    // Member count 0 switches it off again.
    sendRpn(e, 0, 0, 6, 0);
    EXPECT_EQ(midi.inputChannel, 0);
    // The zone returns to -1 rather than 0, as 0 is a valid zone, and both ranges received by RPN
    // are cleared.
    EXPECT_EQ(midi.inputZone, -1);
    EXPECT_EQ(midi.inputMemberCount, 0);
    EXPECT_EQ(e.graph.pitchBendRangeRpn, 0.0f);
    EXPECT_EQ(e.graph.perNoteBendRange, 0.0f);
}

TEST(MidiInput, PitchBendSensitivityWithDataEntry)
{
    MidiEngine e;
    sendRpn(e, 0, 0, 0, 12);
    EXPECT_EQ(e.graph.pitchBendRangeRpn, 12.0f);
    // Controller 38 adds hundredths to the whole semitones: 12 + 50 / 100 = 12.5. The RPN selected
    // above is still in force.
    e.send(0xB0, 38, 50);
    EXPECT_FLOAT_EQ(e.graph.pitchBendRangeRpn, 12.5f);
    EXPECT_EQ(e.device.settings, (std::vector<int> { 3, 3 }));

    // With MPE a member channel sets the per-note range, the manager channel the global one.
    e.midi().inputChannel = 17;
    e.midi().inputZone = 0;
    e.midi().inputMemberCount = 15;
    // Channel 3 is a member of the zone, so the global range keeps its 12.5.
    sendRpn(e, 3, 0, 0, 24);
    EXPECT_EQ(e.graph.perNoteBendRange, 24.0f);
    EXPECT_FLOAT_EQ(e.graph.pitchBendRangeRpn, 12.5f);
    sendRpn(e, 0, 0, 0, 7);
    // The new coarse value also discards the old fraction; otherwise this would read 7.5.
    EXPECT_EQ(e.graph.pitchBendRangeRpn, 7.0f);

    // Without a selected RPN, data entry is an ordinary controller.
    MidiEngine plain;
    plain.send(0xB0, 6, 20);
    EXPECT_EQ(plain.graph.pitchBendRangeRpn, 0.0f);
    EXPECT_TRUE(plain.device.settings.empty());
}

TEST(MidiInput, SecondNoteOnOfASoundingNoteReusesItsSlot)
{
    MidiEngine e;
    e.send(0x90, 60, 100);
    e.take();
    e.send(0x90, 60, 80);
    const auto m = e.take();
    // No VOICE_ON among the three: the voice that already sounds in slot 0 just gets fresh
    // expression values.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].type, typeOf(T::VOICE_NOTE_OFFSET));
    EXPECT_EQ(m[1].type, typeOf(T::VOICE_TIMBRE));
    EXPECT_EQ(m[2].type, typeOf(T::VOICE_PRESSURE));
    EXPECT_EQ(m[2].data, 0);
}

TEST(MidiInput, PortamentoControllerSlidesTheHeldNote)
{
    MidiEngine e;
    e.send(0x90, 60, 100);
    e.take();
    // The controller value names the note to slide from. It is remembered until the next note-on,
    // which then changes the voice of note 60 instead of starting another.
    e.send(0xB0, 84, 60);
    e.send(0x90, 64, 100);
    const auto m = e.take();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, typeOf(T::VOICE_NOTE_CHANGE));
    EXPECT_EQ(m[0].data, 0);
    EXPECT_EQ(m[0].a, -1.0f);
    EXPECT_EQ(m[0].b, 64.0f);
    // The source note is used up by one slide, so a further note-on would start a voice as usual.
    EXPECT_EQ(e.midi().portamentoNote, -1);
    // The map entry has to follow the slide, or the note-off for 64 would find no slot.
    EXPECT_EQ(e.midi().noteMap.entry(0).note, 64);

    // The slid note is released by its new number.
    e.send(0x80, 64, 0);
    EXPECT_EQ(ofType(e.take(), T::VOICE_OFF).size(), 1u);
}

TEST(MidiInput, EighteenSlotsThenTheNineteenthNoteIsDropped)
{
    MidiEngine e;
    // Notes 30 to 47 fill slots 0 to 17 in order, and note 48 finds none left; no older voice is
    // stolen for it.
    for (int i = 0; i < 19; ++i)
        e.send(0x90, static_cast<uint8_t>(30 + i), 100);
    const auto ons = ofType(e.take(), T::VOICE_ON);
    ASSERT_EQ(ons.size(), 18u);
    std::set<int> slots;
    for (const auto& m : ons)
        slots.insert(m.data);
    EXPECT_EQ(slots.size(), 18u);
    EXPECT_EQ(*slots.begin(), 0);
    EXPECT_EQ(*slots.rbegin(), 17);

    // Releasing one note frees its slot, which the next note takes.
    e.send(0x80, 35, 0);
    e.send(0x90, 90, 100);
    const auto next = ofType(e.take(), T::VOICE_ON);
    ASSERT_EQ(next.size(), 1u);
    // Note 35 was the sixth one sent and so held slot 5, which is the single free slot at this
    // point.
    EXPECT_EQ(next[0].data, 5);
}

TEST(MidiInput, FreeSlotsAreTakenLeastRecentlyUsedFirst)
{
    MidiEngine e;
    e.send(0x90, 60, 100); // slot 0
    e.send(0x90, 61, 100); // slot 1
    e.send(0x80, 60, 0);
    e.send(0x80, 61, 0);
    e.take();
    e.send(0x90, 62, 100);
    const auto on = ofType(e.take(), T::VOICE_ON);
    ASSERT_EQ(on.size(), 1u);
    // Slots 0 and 1 are free again but were used a moment ago, so an untouched slot is preferred.
    // This leaves a released voice time to fade before it is taken over.
    EXPECT_EQ(on[0].data, 2);
}

TEST(MidiInput, MonoModeMovesTheChannelsSlotToTheNewNote)
{
    MidiEngine e;
    e.send(0xB0, 124, 0); // omni off
    e.send(0xB0, 126, 0); // mono
    EXPECT_EQ(e.midi().midiMode, 4);
    e.send(0x90, 60, 100);
    e.take();
    e.send(0x90, 67, 100);
    const auto m = e.take();
    // The usual expression values still come along, but the note change is first and keeps the
    // voice that is already running.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].type, typeOf(T::VOICE_NOTE_CHANGE));
    EXPECT_EQ(m[0].b, 67.0f);
    EXPECT_TRUE(ofType(m, T::VOICE_ON).empty());
}

TEST(MidiInput, ModeControllers)
{
    struct Case
    {
        std::vector<int> controllers;
        int mode;
    };
    // Two independent switches make up the mode: 124 and 125 turn omni off and on, 126 and 127
    // choose mono or poly. From the initial 3, 125 gives 1 and 126 gives 4; both together give 2
    // in either order.
    const Case cases[] = {
        { {}, 3 }, { { 125 }, 1 }, { { 126 }, 4 }, { { 124, 126 }, 4 }, { { 126, 127 }, 3 }, { { 125, 126 }, 2 }, { { 126, 125 }, 2 }, { { 125, 126, 124 }, 4 },
    };
    for (const Case& c : cases)
    {
        MidiEngine e;
        for (int cc : c.controllers)
            e.send(0xB0, static_cast<uint8_t>(cc), 0);
        EXPECT_EQ(e.midi().midiMode, c.mode);
    }
}

TEST(MidiInput, PitchBendExtremes)
{
    struct Case
    {
        uint8_t lsb, msb;
        float value;
    };
    // The 14-bit value less 8192 is divided by 8191. Full up is (16383 - 8192) / 8191 = 1 exactly,
    // while full down reaches slightly past -1, so code that uses the bend must not assume a range
    // of -1 to 1.
    const Case cases[] = {
        { 0, 64, 0.0f },
        { 127, 127, 1.0f },
        { 0, 0, -8192.0f / 8191.0f },
        { 1, 64, 1.0f / 8191.0f },
    };
    for (const Case& c : cases)
    {
        MidiEngine e;
        e.send(0xE0, c.lsb, c.msb);
        const auto m = e.take();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].type, typeOf(T::PITCH_BEND));
        // A bend outside MPE concerns the whole synth, and -1 takes the place of a slot.
        EXPECT_EQ(m[0].data, -1);
        EXPECT_FLOAT_EQ(m[0].b, c.value);
    }
    MidiEngine centre;
    centre.send(0xE0, 0, 64);
    EXPECT_EQ(centre.take()[0].b, 0.0f); // exactly
}

TEST(MidiInput, PressureReachesTheSlotsOfItsNoteAndChannel)
{
    MidiEngine e;
    e.send(0x90, 60, 100);
    e.send(0x90, 62, 100);
    // The same key on another channel gets its own slot, 2, and must stay untouched by the
    // pressure sent on the first channel below.
    e.send(0x91, 60, 100);
    e.take();

    e.send(0xA0, 62, 127);
    auto m = e.take();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, typeOf(T::VOICE_PRESSURE));
    EXPECT_EQ(m[0].data, 1);
    EXPECT_EQ(m[0].a, 62.0f);
    EXPECT_FLOAT_EQ(m[0].b, 1.0f);

    e.send(0xD0, 64, 0);
    m = e.take();
    ASSERT_EQ(m.size(), 2u); // the two notes of channel 1 only
    for (const auto& p : m)
    {
        EXPECT_EQ(p.type, typeOf(T::VOICE_PRESSURE));
        // Channel pressure goes out once per slot, with -1 where poly pressure puts the note
        // number.
        EXPECT_EQ(p.a, -1.0f);
        EXPECT_FLOAT_EQ(p.b, 64.0f / 127.0f);
    }

    // A new note starts with the larger of its poly pressure and the channel pressure.
    e.send(0xA0, 70, 127);
    // The pressure for note 70 arrived before the note and posted nothing by itself, but it was
    // remembered: the larger of 127 / 127 and 64 / 127 is 1.
    e.send(0x90, 70, 100);
    m = e.take();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_FLOAT_EQ(m[2].b, 1.0f);
}

TEST(MidiInput, ModWheelAndItsLowByte)
{
    MidiEngine e;
    e.send(0xB0, 1, 64);
    e.send(0xB0, 1, 64);
    auto m = e.take();
    // The repeated value 64 is swallowed, so one message remains of the two sent.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, typeOf(T::CONTROL_CHANGE));
    EXPECT_EQ(m[0].data, -1);
    EXPECT_EQ(m[0].a, 1.0f);
    EXPECT_FLOAT_EQ(m[0].b, 64.0f / 127.0f);

    e.send(0xB0, 33, 100);
    m = e.take();
    ASSERT_EQ(m.size(), 1u);
    // Controller 33 supplies the low seven bits of controller 1: (64 << 7) | 100 = 8292, and 8292
    // / 16383 is about 0.506. The divisor changes with the resolution, from 127 to 16383.
    EXPECT_FLOAT_EQ(m[0].b, static_cast<float>((64 << 7) | 100) / 16383.0f);
}

TEST(MidiInput, ControllerCvsSevenAndFourteenBit)
{
    MidiEngine e;
    e.send(0xB0, 16, 127);
    e.send(0xB0, 21, 0);
    auto m = e.take();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].type, typeOf(T::CONTROLLER_CV));
    // Controllers 16 to 21 map to CV 0 to 5, and 0 to 127 is spread over -5 to 5.
    EXPECT_EQ(m[0].data, 0);
    EXPECT_FLOAT_EQ(m[0].a, 5.0f);
    EXPECT_EQ(m[1].data, 5);
    EXPECT_FLOAT_EQ(m[1].a, -5.0f);
    e.send(0xB0, 48, 10); // low bytes do nothing without 14-bit CVs
    EXPECT_TRUE(e.take().empty());

    e.midi().cv14Bit = true;
    e.send(0xB0, 17, 64);
    e.send(0xB0, 17, 64); // unchanged high byte: nothing
    e.send(0xB0, 49, 127);
    m = e.take();
    ASSERT_EQ(m.size(), 2u);
    // The high byte goes out at once with the 7-bit scale, about 0.039; the low byte then refines
    // it to 8319 on the 14-bit scale, about 0.078.
    EXPECT_FLOAT_EQ(m[0].a, 5.0f * (64.0f * 2.0f / 127.0f - 1.0f));
    EXPECT_EQ(m[1].data, 1);
    EXPECT_FLOAT_EQ(m[1].a, 5.0f * (static_cast<float>((64 << 7) | 127) * 2.0f / 16383.0f - 1.0f));
}

TEST(MidiInput, ProgramBankAndAllSoundOff)
{
    MidiEngine e;
    e.send(0xC0, 7);
    EXPECT_EQ(e.device.programs, std::vector<int> { 7 });
    EXPECT_FALSE(e.graph.messagesEnabled.load());
    // The program change has cleared this flag, so the test sets it again before it expects
    // further messages.
    e.graph.messagesEnabled.store(true);

    e.send(0xB0, 0, 1);
    e.send(0xB0, 32, 2);
    // (1 << 7) | 2 = 130. The high byte alone reports nothing; the bank is announced once the low
    // byte has arrived.
    EXPECT_EQ(e.device.banks, std::vector<int> { 130 });

    e.send(0xB0, 120, 0);
    const auto m = e.take();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].type, typeOf(T::ALL_VOICES_OFF));
    EXPECT_EQ(m[0].time, 0u);
}

TEST(MidiInput, ClockAt120BeatsPerMinute)
{
    MidiEngine e;
    e.graph.tempo = 100.0f;
    const double tick = e.graph.ticksPerSecond;
    for (int i = 0; i < 30; ++i)
        e.send(0xF8, 0, 0, static_cast<uint64_t>(1e9 + i * 0.020833 * tick));
    // At 24 clocks a quarter the tempo is 2.5 / interval, and 2.5 / 0.020833 is about 120.002. The
    // exact comparison holds because the result is rounded.
    EXPECT_EQ(e.graph.tempo, 120.0f);
    ASSERT_FALSE(e.device.tempos.empty());
    EXPECT_EQ(e.device.tempos.back(), 120.0f);
    EXPECT_EQ(e.midi().clockCount(), 30);

    // At most 48 times are kept; start empties the history.
    for (int i = 30; i < 100; ++i)
        e.send(0xF8, 0, 0, static_cast<uint64_t>(1e9 + i * 0.020833 * tick));
    EXPECT_EQ(e.midi().clockCount(), 48);
    e.send(0xFA, 0, 0);
    EXPECT_EQ(e.midi().clockCount(), 0);

    // 24 per quarter at 90 BPM, clamped to 360 when far too fast.
    for (int i = 0; i < 40; ++i)
        e.send(0xF8, 0, 0, static_cast<uint64_t>(5e9 + i * (2.5 / 90.0) * tick));
    EXPECT_EQ(e.graph.tempo, 90.0f);
    e.send(0xFC, 0, 0);
    for (int i = 0; i < 40; ++i)
        e.send(0xF8, 0, 0, static_cast<uint64_t>(9e9 + i * 1e-5 * tick));
    // Clocks 10 microseconds apart would mean 250,000 BPM.
    EXPECT_EQ(e.graph.tempo, 360.0f);
}

TEST(MidiInput, ClockWithoutElapsedTimeLeavesTheTempo)
{
    MidiEngine e;
    e.graph.tempo = 133.0f;
    // Identical times leave no span to divide by, so even a long run of clocks must neither change
    // nor report a tempo.
    for (int i = 0; i < 60; ++i)
        e.send(0xF8, 0, 0, 777);
    EXPECT_EQ(e.graph.tempo, 133.0f);
    EXPECT_TRUE(e.device.tempos.empty());
}

TEST(MidiInput, MalformedDataBytesAreDroppedBeforeTheyIndexAnything)
{
    MidiEngine e;
    // A data byte has its top bit clear, so 128 and above cannot be a note, controller or program
    // number. The cases put the bad byte in first and second place.
    e.send(0x90, 200, 100);
    e.send(0x90, 60, 0x80);
    e.send(0xA0, 0xFF, 10);
    e.send(0xB0, 0x90, 10);
    e.send(0xC0, 0x85);
    e.send(0xE0, 0x80, 0x40);
    EXPECT_TRUE(e.take().empty());
    EXPECT_TRUE(e.device.programs.empty());
    // A program change that got through would have cleared this flag, as the valid one does in
    // ProgramBankAndAllSoundOff.
    EXPECT_TRUE(e.graph.messagesEnabled.load());
    e.send(0x3C, 60, 100); // no status byte
    EXPECT_TRUE(e.take().empty());
}

TEST(MidiInput, RandomByteStreamsAndMessagesStayWellFormed)
{
    MidiEngine e;
    // The fixed seed repeats the same bytes on every run, so a failing round can be reproduced.
    platform::RandomGenerator random(1234u);
    std::vector<uint8_t> packet(64);
    for (int round = 0; round < 400; ++round)
    {
        for (auto& b : packet)
            b = static_cast<uint8_t>(random.nextBelow(256));
        // The bound is exclusive, so adding 1 lets lengths run from 0, an empty packet, to the
        // full 64 bytes.
        e.midi().midiRead(packet.data(), random.nextBelow(static_cast<uint32_t>(packet.size()) + 1), random.nextBelow(3) == 0 ? 0 : 5000);
        e.midi().processQueuedInput();
        for (int i = 0; i < 32; ++i)
            e.send(static_cast<uint8_t>(random.nextBelow(256)), static_cast<uint8_t>(random.nextBelow(256)),
                   static_cast<uint8_t>(random.nextBelow(256)), random.next());
        // Random program changes clear the flag along the way; without this, later rounds could
        // pass with nothing left to check.
        e.graph.messagesEnabled.store(true);
        for (const auto& m : e.take())
        {
            ASSERT_TRUE(std::isfinite(m.a) && std::isfinite(m.b));
            ASSERT_LE(std::fabs(m.a), 128.0f);
            ASSERT_LE(std::fabs(m.b), 128.0f);
            if (m.type == typeOf(T::VOICE_ON) || m.type == typeOf(T::VOICE_OFF) || m.type == typeOf(T::VOICE_PRESSURE))
            {
                ASSERT_TRUE(m.data >= 0 && m.data < 18);
            }
        }
    }
    EXPECT_TRUE(std::isfinite(e.graph.tempo));
    EXPECT_GE(e.graph.tempo, 0.0f);
}

TEST(MidiInput, SettingsOutOfRangeNeverBreakParsingOrOutput)
{
    platform::RandomGenerator random(99u);
    // Values far outside each setting's range are mixed with those around its edges, such as 15 to
    // 18 near the MPE channel setting and 127 and 128 near the note limit.
    const int wild[] = { -1000000, -17, -1, 0, 1, 5, 14, 15, 16, 17, 18, 127, 128, 1000000 };
    auto pick = [&] { return wild[random.nextBelow(sizeof wild / sizeof wild[0])]; };
    for (int round = 0; round < 200; ++round)
    {
        MidiEngine e;
        auto& midi = e.midi();
        midi.inputChannel = pick();
        midi.inputZone = pick();
        midi.inputMemberCount = pick();
        midi.outputChannel = pick();
        midi.outputZone = pick();
        midi.outputMemberCount = pick();
        midi.midiMode = pick();
        midi.portamentoNote = pick();
        e.graph.pitchBendRange = pick();
        e.graph.pitchBendRangeRpn = static_cast<float>(pick()) * 1.5f;
        // Status bytes are 0x80 and up and data bytes below 128, so these messages are not dropped
        // as malformed and do reach the code that reads the odd settings.
        for (int i = 0; i < 64; ++i)
            e.send(static_cast<uint8_t>(0x80 + random.nextBelow(0x80)), static_cast<uint8_t>(random.nextBelow(128)),
                   static_cast<uint8_t>(random.nextBelow(128)), random.next());
        midi.sendOutputMCM();
        e.front->sendMidiChannelMessage(0x90, 60, 100);
        midi.threeByteMessage = { 0x90, 1, 2 };
        midi.sendMessage(random.next(), midi.threeByteMessage);
        e.graph.messagesEnabled.store(true);
        for (const auto& m : e.take())
        {
            ASSERT_TRUE(std::isfinite(m.a) && std::isfinite(m.b));
            if (m.type == 176) // output controllers stay on real channels
            {
                // The channel sits above the low 14 bits of data, so the shift isolates it; a wild
                // output channel must not spill past 15.
                ASSERT_TRUE(m.data >= 0 && (m.data >> 14) <= 15);
            }
        }
    }
}

TEST(MidiInput, InputThreadMessagesWaitForTheAudioThread)
{
    MidiEngine e;
    std::thread input([&] {
        const uint8_t first[] = { 0x90, 0x3C };
        const uint8_t second[] = { 0x64, 0x80, 0x3C, 0x00 };
        e.midi().midiRead(first, sizeof first, 42);
        e.midi().midiRead(second, sizeof second, 43);
    });
    // Joining first means both packets are already queued, so the empty take() shows that queuing
    // alone delivers nothing.
    input.join();
    EXPECT_TRUE(e.take().empty()); // nothing happens until the block loop drains the queue
    e.midi().processQueuedInput();
    const auto m = e.take();
    // Four messages of the note-on and one of the note-off, which lies complete in the second
    // packet.
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[3].type, typeOf(T::VOICE_ON));
    EXPECT_EQ(m[3].time, 43u); // completed in the second packet
    EXPECT_EQ(m[4].type, typeOf(T::VOICE_OFF));
}

TEST(MidiInput, ParserStateBelongsToEachHandler)
{
    MidiEngine one, two;
    const uint8_t start[] = { 0x90, 0x3C };
    const uint8_t rest[] = { 0x64 };
    one.midi().midiRead(start, sizeof start, 1);
    two.midi().midiRead(rest, sizeof rest, 1); // a lone data byte: nothing
    // The data byte completes the note-on in the first engine, although the other engine's parser
    // was fed in between.
    one.midi().midiRead(rest, sizeof rest, 1);
    one.midi().processQueuedInput();
    two.midi().processQueuedInput();
    EXPECT_EQ(ofType(one.take(), T::VOICE_ON).size(), 1u);
    EXPECT_TRUE(two.take().empty());
}

TEST(MidiInput, ParsingAllocatesNothing)
{
    MidiEngine e;
    e.send(0x90, 10, 10); // first call outside the count
    e.take();
    const double tick = e.graph.ticksPerSecond;
    testsupport::AllocationScope scope;
    for (int round = 0; round < 4; ++round)
    {
        // Twenty notes for 18 slots, so the path that drops a note is counted as well.
        for (int n = 0; n < 20; ++n)
            e.send(0x90, static_cast<uint8_t>(40 + n), 100);
        e.send(0xA0, 41, 30);
        e.send(0xD0, 30);
        e.send(0xE0, 5, 70);
        e.send(0xB0, 1, static_cast<uint8_t>(round));
        e.send(0xB0, 33, 5);
        e.send(0xB0, 16, 90);
        sendRpn(e, 0, 0, 0, 3);
        // The times keep rising across rounds, and 120 clocks exceed the 48 that are kept, so
        // discarding old times is covered too.
        for (int i = 0; i < 30; ++i)
            e.send(0xF8, 0, 0, static_cast<uint64_t>(1e9 + (round * 30 + i) * 0.02 * tick));
        for (int n = 0; n < 20; ++n)
            e.send(0x80, static_cast<uint8_t>(40 + n), 0);
        const uint8_t bytes[] = { 0x90, 0x3C, 0x64, 0xF8, 0x80, 0x3C, 0x00 };
        e.midi().midiRead(bytes, sizeof bytes, 0);
        e.midi().processQueuedInput();
        e.graph.checkSynthMessages();
        // clear() keeps the vector's capacity, so the recording itself need not grow again in the
        // next round.
        e.synth->received.clear();
    }
    EXPECT_EQ(scope.count(), 0u);
}

TEST(MidiInput, ActivityFlag)
{
    MidiEngine e;
    EXPECT_EQ(e.graph.midiInputActivity.load(), 0);
    e.send(0xF8, 0, 0);
    // A clock byte is enough to raise the flag, though it makes no note.
    EXPECT_EQ(e.graph.midiInputActivity.load(), 1);
}

TEST(MidiInput, TheBlockLoopDeliversQueuedInputBeforeTheSubBlock)
{
    RecordingSynthNode* synth = nullptr;
    EngineHarness engine({ 4, 8, 0 }, [&](TestGraph& g) {
        // The pointer is set while the harness builds its graph, and the callback captures it by
        // reference to bring it out to the test.
        synth = new RecordingSynthNode(&g, 0);
        g.testSynth = g.addNode("synth", synth, 0);
    });
    const uint8_t bytes[] = { 0x90, 0x40, 0x50 };
    std::thread input([&] { engine.sugar->midi->midiRead(bytes, sizeof bytes, 0); });
    input.join();
    // processQueuedInput() is not called here, so the voice can appear only if rendering one block
    // drains the queue by itself.
    engine.render(128, 128);
    ASSERT_NE(synth, nullptr);
    EXPECT_EQ(ofType(synth->received, T::VOICE_ON).size(), 1u);
}
