#pragma once

// The framework's memory-block text form (juce::MemoryBlock::toBase64Encoding): the
// decimal byte count, ".", then one character per 6 bits, least significant bit of the
// first byte first, alphabet ".", "A"-"Z", "a"-"z", "0"-"9", "+". The decoder here trusts
// nothing: the count must be plain digits within the cap and equal to what the characters
// carry, checked before anything is allocated; characters outside the alphabet (line
// breaks) are skipped.

#include <juce_core/juce_core.h>

namespace brevina::Base64Text
{
juce::String encode(const juce::MemoryBlock& bytes);
juce::String encode(const void* data, size_t size);

struct Decoded
{
    bool ok = false;
    juce::MemoryBlock bytes;
    juce::String reason; // why it was refused
};

// Decodes text of at most maxBytes bytes.
Decoded decode(const juce::String& text, size_t maxBytes);

// The byte count the text declares, checked as decode checks it, without decoding; -1 with
// the reason when refused.
juce::int64 declaredSize(const juce::String& text, size_t maxBytes, juce::String& reason);
} // namespace brevina::Base64Text
