#pragma once

// Replaces a file whole: a hidden temporary beside it, written, flushed and synced, then
// renamed over the target. On failure the old file stays as it was and no temporary
// remains. Text goes out as UTF-8 as given.

#include <juce_core/juce_core.h>

namespace brevina
{
bool writeFileAtomically(const juce::File& target, const juce::String& text);
bool writeFileAtomically(const juce::File& target, const void* data, size_t size);
} // namespace brevina
