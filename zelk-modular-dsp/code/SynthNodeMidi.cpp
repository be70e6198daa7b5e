#include "SynthNode.h"

namespace zelk
{
// Replaced once the MIDI handler is in: the bytes go to Midi::sendMessage.
void SynthNode::sendMidiOut(unsigned long long, int, int) {}

bool SynthNode::mpeInput() const noexcept
{
    return false;
}
} // namespace zelk
