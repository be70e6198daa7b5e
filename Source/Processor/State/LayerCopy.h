#pragma once

// The correspondence between the two synth layers' parameters, whose ids differ only in the
// prefix "synth1" / "synth2": which ids a layer copy carries over, their counterparts, and
// the copy of values between "PARAM" children of parameter state trees.
//
// An id takes part when it contains the source prefix and none of "Delay", "Chorus" and
// "Link": the delay (layer 1) and chorus (layer 2) exist on one layer only, and the
// modulation envelopes' delay stage shares the word.

#include <juce_data_structures/juce_data_structures.h>

namespace brevina::state
{
// 0 is synth 1, 1 is synth 2.
juce::String layerPrefix (int synth);

bool layerCopyPasses (const juce::String& id, int sourceSynth);

// The target layer's id for a passing id of the source layer.
juce::String layerCounterpart (const juce::String& id, int sourceSynth);

// Copies the passing values of `from` into the target layer's children of `to` (the first
// child with the counterpart id; a missing one is skipped), as single-precision numbers,
// through `undo` when given (joining its current transaction). Returns the count copied.
int copyLayerValues (int sourceSynth, const juce::ValueTree& from, juce::ValueTree& to, juce::UndoManager* undo);

// The swap's scratch tree: a copy of `live` whose two layers carry each other's values.
juce::ValueTree swappedLayers (const juce::ValueTree& live);
} // namespace brevina::state
