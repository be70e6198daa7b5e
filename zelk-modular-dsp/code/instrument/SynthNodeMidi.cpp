/*
 * Turns a message type and one packed data integer into raw MIDI bytes and passes them to the
 * handler reached through the graph; when there is no handler, the message is dropped.
 */
#include "instrument/SynthNode.h"

#include "graph/Graph.h"
#include "front/Midi.h"
#include "front/Sugar.h"

namespace zelk
{
namespace
{
Midi* midiOf(Graph* graph) noexcept
{
    return graph != nullptr && graph->sugar != nullptr ? graph->sugar->midi.get() : nullptr;
}
} // namespace

void SynthNode::sendMidiOut(unsigned long long time, int type, int data)
{
    Midi* midi = midiOf(graph);
    if (midi == nullptr)
        return;
    // The channel field is 0 ... 15; MPE output without a zone (16) goes out on the first channel.
    const int field = (data >> 14) & 0x7F;
    const int channel = field <= 15 ? field : 0;
    // Data packs the channel from bit 14, the first byte in bits 7 to 13 and the second in bits 0
    // to 6. Type 144 with data 40548 gives status 0x92, then 60 and 100.
    const auto status = static_cast<uint8_t>((type & 0xF0) | channel);
    // Channel pressure has one data byte, read from the low seven bits, so bits 7 to 13 are
    // ignored.
    if (type == 208)
    {
        midi->twoByteMessage[0] = status;
        midi->twoByteMessage[1] = static_cast<uint8_t>(data & 0x7F);
        midi->sendMessage(time, midi->twoByteMessage);
        return;
    }
    midi->threeByteMessage[0] = status;
    midi->threeByteMessage[1] = static_cast<uint8_t>((data >> 7) & 0x7F);
    midi->threeByteMessage[2] = static_cast<uint8_t>(data & 0x7F);
    midi->sendMessage(time, midi->threeByteMessage);
}

bool SynthNode::mpeInput() const noexcept
{
    const Midi* midi = midiOf(graph);
    return midi != nullptr && midi->mpeInputActive();
}
} // namespace zelk
