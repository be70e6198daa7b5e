#pragma once

// Walks a ZIP archive's structure before the framework's reader is given it: one end record
// closing the data, a central directory that lies within the archive and holds exactly its
// entries, every entry's local header and data within the bytes before the directory,
// methods stored or deflated only, no encryption, no sizes over the limits, entry names of
// the pack's form. Reads only; allocates the entry list.

#include "PackLimits.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brevina
{
struct ZipEntryInfo
{
    juce::String name;
    juce::uint32 compressedSize = 0;
    juce::uint32 uncompressedSize = 0;
    int method = 0;
};

// A name of the form "<name>.brevinaPreset": valid UTF-8, no folder part ("/" or "\"), no
// "..", no control character, that extension exactly and a non-empty stem.
bool isPackEntryName(const char* bytes, size_t size);

// Empty when the archive passes, else the reason; `entries` in archive order.
juce::String checkZipArchive(const juce::MemoryBlock& archive, const PackLimits& limits,
                             std::vector<ZipEntryInfo>& entries);
} // namespace brevina
