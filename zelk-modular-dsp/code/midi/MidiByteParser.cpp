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
        if (isMidiRealTime(byte))
        {
            if (sink)
                sink(byte, 0, 0);
            continue;
        }
        if ((byte & 0x80) != 0)
        {
            state.reset(); // a new status abandons the unfinished message
            state.runningStatus = byte < 0xF0 ? byte : 0;
            state.msgSize = midiMessageLength(byte);
            if (state.msgSize == 0)
                continue; // system exclusive: its data bytes find no status and are skipped
            state.msgData[0] = byte;
            state.msgDataIndex = 1;
        }
        else if (state.msgSize == 0)
        {
            if (state.runningStatus == 0)
                continue;
            state.msgSize = midiMessageLength(state.runningStatus);
            state.msgData[0] = state.runningStatus;
            state.msgData[1] = byte;
            state.msgDataIndex = 2;
        }
        else
        {
            state.msgData[state.msgDataIndex++] = byte;
        }
        if (state.msgDataIndex >= state.msgSize)
        {
            const uint8_t status = state.msgData[0];
            const uint8_t data1 = state.msgSize > 1 ? state.msgData[1] : 0;
            const uint8_t data2 = state.msgSize > 2 ? state.msgData[2] : 0;
            state.reset();
            if (sink)
                sink(status, data1, data2);
        }
    }
}
} // namespace zelk
