#pragma once

// Cuts a stream of incoming MIDI bytes into complete one-, two- and three-byte messages.
// Running status is not supported; system-exclusive data is skipped; a status byte in the
// middle of a message abandons it. A message may continue in the next packet, so the state
// is kept between calls (one state per MIDI handler).

#include "graph/FunctionRef.h"

#include <cstddef>
#include <cstdint>

namespace zelk
{
struct MidiByteParserState
{
    int msgSize = 0;      // expected length of the message being collected, 0 = none
    uint8_t msgData[3] {};
    int msgDataIndex = 0; // bytes collected

    void reset() noexcept
    {
        msgSize = 0;
        msgDataIndex = 0;
        msgData[0] = msgData[1] = msgData[2] = 0;
    }
};

// The length of the message a status byte starts; 0 for bytes that start none.
constexpr int midiMessageLength(uint8_t status) noexcept
{
    if (status < 0x80 || status == 0xF0 || status == 0xF7)
        return 0;
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        return 3;
    if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        return 2;
    return 1;
}

using MidiMessageSink = FunctionRef<void(uint8_t status, uint8_t data1, uint8_t data2)>;

// Feeds one packet of bytes through the parser; every completed message goes to `sink`
// (missing data bytes are 0).
void parseMidiBytes(MidiByteParserState& state, const uint8_t* bytes, size_t count, MidiMessageSink sink) noexcept;
} // namespace zelk
