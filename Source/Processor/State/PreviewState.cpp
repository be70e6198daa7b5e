/*
 * Turns a preset element into an upgraded tree, then flattens that tree into the fixed table of
 * row values.
 */
#include "PreviewState.h"

#include "CustomProperties.h"

#include <cmath>
#include <unordered_map>

namespace brevina::state
{
juce::ValueTree previewTree (const juce::XmlElement& preset, const ModRouteUpgrade& upgradeMods)
{
    auto tree = juce::ValueTree::fromXml (preset);
    if (! tree.isValid())
        return tree;
    // Must come before the upgrade, which works on the tree's version.
    if (! tree.hasProperty ("version"))
        tree.setProperty ("version", 1, nullptr);
    upgradePresetVersion (tree, upgradeMods);
    tree.setProperty ("version", currentPresetVersion, nullptr);
    return tree;
}

void fillPreviewValues (const juce::ValueTree& tree, const std::vector<PreviewRow>& rows, PreviewValues::Table& table)
{
    std::unordered_map<std::string, juce::var> values;
    for (const auto& child : tree)
        if (child.hasProperty ("id"))
            values[child.getProperty ("id").toString().toStdString()] = child.getProperty ("value");

    table.fill (0.0f);
    // Rows beyond the table's 154 are ignored, and slots beyond the rows stay 0.
    const auto n = std::min (rows.size(), table.size());
    for (size_t i = 0; i < n; ++i)
    {
        auto it = values.find (rows[i].id);
        if (it == values.end())
            continue;
        // NaN as the fallback marks an unreadable value, which the finite test below turns into
        // the row's default.
        const double d = readNumber (it->second, std::nan (""));
        const float f = (float) d;
        table[i] = std::isfinite (f) ? f : rows[i].defaultValue;
    }
}
} // namespace brevina::state
