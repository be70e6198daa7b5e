#pragma once

// The previewed preset as the preview plays it: the element's tree brought up to the current
// format (a tree without "version" counts as version 1), and its row values in row order for
// the audio thread's push. The tree never reaches the audio thread; only the table does.

#include "PreviewSequence.h"
#include "StateUpgrade.h"

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

namespace brevina::state
{
// Steps 1 to 4 of a preview: the element's tree, "version" 1 when absent, upgraded, then
// "version" 6. Message thread.
juce::ValueTree previewTree (const juce::XmlElement& preset, const ModRouteUpgrade& upgradeMods);

struct PreviewRow
{
    std::string id;
    float defaultValue = 0.0f;
};

// Row i takes the value of the last "PARAM" child with the row's id (as a property set per
// child would), 0 when there is none, and the row's default when the value is not finite.
void fillPreviewValues (const juce::ValueTree& tree, const std::vector<PreviewRow>& rows, PreviewValues::Table& table);
} // namespace brevina::state
