#pragma once

// The block of bytes a host keeps for the plug-in's state: the magic "VC2!" (56 43 32 21),
// the little-endian 32-bit length N of the text (block size minus 9), the parameter state
// tree as one line of UTF-8 XML, and a zero byte. Every format carries exactly these bytes.

#include "StateIntake.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace brevina::state
{
inline constexpr juce::uint32 chunkMagic = 0x21324356;

// The XML declaration, one space, then the tree on a single line.
juce::String chunkText (const juce::ValueTree& tree);

// Replaces the contents of `dest` with the chunk of `tree`.
void writeChunk (const juce::ValueTree& tree, juce::MemoryBlock& dest);

// The tree in a host block, or an invalid tree. A block under 9 bytes, with another magic or
// with N <= 0 is ignored without a word; N beyond the data is cut to the data; the text then
// passes the intake (refusals print their one line).
juce::ValueTree readChunk (const void* data, int sizeInBytes);
} // namespace brevina::state
