#pragma once

// The slot table as JUCE code sees it: segment names for the running host, and slot
// payloads as memory blocks (message thread). This file's source carries the table's
// registered self-test.

#include "ZKSharedMemory.h"

#include <juce_core/juce_core.h>

#include <string>

namespace brevina::cv
{
// `baseName` + "_" + the host description (spaces as "_", 8 characters); "Unknown" when
// the host gives none.
std::string segmentNameForHost(const juce::String& baseName, const juce::String& hostDescription);

// The block into the own slot; false when nothing was written (see ZKSharedMemory).
bool writeToSlot(ZKSharedMemory& memory, const juce::MemoryBlock& data);
// The own slot's payload; empty without a slot.
juce::MemoryBlock readFromSlot(const ZKSharedMemory& memory);
} // namespace brevina::cv
