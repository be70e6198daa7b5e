// libFuzzer target: MIDI input as a hostile sender gives it. One input is a run of records:
// byte packets through the input thread's parser and the block loop's hand-over, host events
// straight into the parser's message entry, and drains of what was posted; the settings of
// the handler come from the first bytes. After every record the handler's state and every
// posted message must stay well formed; any fault aborts with the input saved.

#include "support/MidiFixture.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
using testsupport::MidiEngine;
using T = zelk::SynthMessageType;

void check(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "midi input fuzz: %s\n", what);
        std::abort();
    }
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
};

void checkHandler(MidiEngine& e)
{
    auto& midi = e.midi();
    check(midi.inputMemberCount >= 0 && midi.inputMemberCount <= 15, "MPE zone beyond 15 members");
    check(midi.inputZone == -1 || midi.inputZone == 0 || midi.inputZone == 15, "MPE zone on a member channel");
    check(e.graph.messagesEnabled.load(), "message delivery left disabled");
    check(midi.rpnMsb >= 0 && midi.rpnMsb <= 127 && midi.rpnLsb >= 0 && midi.rpnLsb <= 127, "RPN beyond 7 bits");
    check(midi.clockCount() >= 0 && midi.clockCount() <= zelk::Midi::clockHistory, "clock history overflow");
    check(std::isfinite(e.graph.tempo) && e.graph.tempo >= 0.0f, "tempo not finite");
    check(std::isfinite(e.graph.pitchBendRangeRpn) && std::isfinite(e.graph.perNoteBendRange), "bend range not finite");
    for (int slot = 0; slot < zelk::MidiNoteMap::slotCount; ++slot)
    {
        const auto entry = midi.noteMap.entry(slot);
        check(entry.channel >= -1 && entry.channel <= 15 && entry.note >= -1 && entry.note <= 127, "note map entry out of range");
    }
}

void checkPosted(MidiEngine& e)
{
    for (const auto& m : e.take())
    {
        check(std::isfinite(m.a) && std::isfinite(m.b), "posted value not finite");
        check(std::fabs(m.a) <= 128.0f && std::fabs(m.b) <= 128.0f, "posted value out of range");
        const bool voice = m.type == testsupport::typeOf(T::VOICE_ON) || m.type == testsupport::typeOf(T::VOICE_OFF) ||
                           m.type == testsupport::typeOf(T::VOICE_PRESSURE) ||
                           m.type == testsupport::typeOf(T::VOICE_NOTE_CHANGE) ||
                           m.type == testsupport::typeOf(T::VOICE_TIMBRE) ||
                           m.type == testsupport::typeOf(T::VOICE_NOTE_OFFSET) ||
                           m.type == testsupport::typeOf(T::VOICE_HELD_RELEASE);
        if (voice)
            check(zelk::MidiNoteMap::validSlot(m.data), "voice message for no touch slot");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in { data, size };
    MidiEngine e(true, { 8, 8, 0 });
    auto& midi = e.midi();
    // Settings a user or a configuration message may have set.
    const uint8_t settings = in.next();
    midi.inputChannel = (settings & 0x80) != 0 ? 17 : in.next() % 18;
    if (midi.inputChannel == 17)
    {
        midi.inputZone = (settings & 0x40) != 0 ? 15 : 0;
        midi.inputMemberCount = in.next() % 16;
    }
    midi.midiMode = 1 + (settings & 0x03);
    midi.cv14Bit = (settings & 0x04) != 0;
    e.graph.held = (settings & 0x08) != 0;

    uint64_t time = 1000;
    while (in.more())
    {
        const uint8_t record = in.next();
        time += record;
        switch (record % 3)
        {
            case 0:
            {
                uint8_t packet[32];
                const size_t length = in.next() % sizeof packet;
                for (size_t i = 0; i < length; ++i)
                    packet[i] = in.next();
                midi.midiRead(packet, length, time);
                midi.processQueuedInput();
                break;
            }
            case 1:
            {
                const uint8_t status = in.next();
                const uint8_t data1 = in.next();
                const uint8_t data2 = in.next();
                midi.midiEvent(time, status, data1, data2);
                break;
            }
            default:
                checkPosted(e);
                break;
        }
        checkHandler(e);
    }
    checkPosted(e);
    return 0;
}
