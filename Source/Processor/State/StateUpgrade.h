#pragma once

// Brings a parameter state tree of an older format version (root "version", absent or not a
// number: 0) up to version 6, in place: the high-pass resonance range (up to 1), the cutoff
// scales (up to 2), the LFO phases (up to 3), the keyboard settings moved from root
// properties into parameters (up to 4) and the modulation route texts (up to 5).
//
// Only the tree changes: the hold and correction values land in its "PARAM" children and
// reach the engine when the tree is applied, never from here. "version" itself is never
// written; the caller raises it. Message thread; the tree should be one no other thread sees.

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace brevina::state
{
inline constexpr int currentPresetVersion = 6;

// Converts a modulation route text written under `version` into the current record form.
using ModRouteUpgrade = std::function<juce::String (const juce::String& text, int version)>;

void upgradePresetVersion (juce::ValueTree& tree, const ModRouteUpgrade& upgradeMods);
} // namespace brevina::state
