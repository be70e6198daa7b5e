/*
 * Collects bytes in the caller's state until the length implied by the first one is reached, then
 * hands the message to the sink.
 */
#include "midi/MidiByteParser.h"

namespace zelk
{
void parseMidiBytes(MidiByteParserState& state, const uint8_t* bytes, size_t count, MidiMessageSink sink) noexcept
{
    if (bytes == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t byte = bytes[i];
        // The same byte then starts a new message below: 90 3C 80 40 00 delivers just 80 40 00.
        if (state.msgSize != 0 && state.msgDataIndex > 0 && (byte & 0x80) != 0)
            state.reset(); // a new status abandons the unfinished message
        if (state.msgSize == 0)
        {
            const int length = midiMessageLength(byte);
            if (length == 0)
                continue;
            state.msgSize = length;
            state.msgDataIndex = 0;
        }
        if (state.msgDataIndex < 3)
            state.msgData[state.msgDataIndex] = byte;
        ++state.msgDataIndex;
        if (state.msgDataIndex >= state.msgSize)
        {
            const uint8_t status = state.msgData[0];
            const uint8_t data1 = state.msgSize > 1 ? state.msgData[1] : 0;
            const uint8_t data2 = state.msgSize > 2 ? state.msgData[2] : 0;
            // The state is cleared before the sink runs, and a message is consumed even when the
            // sink is empty.
            state.reset();
            if (sink)
                sink(status, data1, data2);
        }
    }
}
} // namespace zelk
