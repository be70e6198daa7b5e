/*
 * Copies parameter values from one synth layer to the other by rewriting ids, and builds a swapped
 * tree from two such copies.
 */
#include "LayerCopy.h"

#include "CustomProperties.h"

namespace brevina::state
{
namespace
{
const juce::Identifier idId ("id"), idValue ("value");
}

juce::String layerPrefix (int synth)
{
    // Any index other than 0 gives the second layer.
    return synth == 0 ? "synth1" : "synth2";
}

bool layerCopyPasses (const juce::String& id, int sourceSynth)
{
    return id.contains (layerPrefix (sourceSynth)) && ! id.contains ("Delay") && ! id.contains ("Chorus")
           && ! id.contains ("Link");
}

juce::String layerCounterpart (const juce::String& id, int sourceSynth)
{
    // Six is the length of either prefix: "synth1Osc1Level" with source 0 keeps "Osc1Level" and
    // becomes "synth2Osc1Level".
    return layerPrefix (1 - sourceSynth) + id.substring (6);
}

int copyLayerValues (int sourceSynth, const juce::ValueTree& from, juce::ValueTree& to, juce::UndoManager* undo)
{
    int copied = 0;
    for (const auto& child : from)
    {
        const auto id = child.getProperty (idId).toString();
        if (! layerCopyPasses (id, sourceSynth))
            continue;

        // The round trip through float leaves the stored double with single precision.
        const auto value = (float) readNumber (child.getProperty (idValue), 0.0);
        auto target = to.getChildWithProperty (idId, layerCounterpart (id, sourceSynth));
        if (! target.isValid())
            continue;

        target.setProperty (idValue, (double) value, undo);
        ++copied;
    }
    return copied;
}

juce::ValueTree swappedLayers (const juce::ValueTree& live)
{
    auto scratch = live.createCopy();
    // Both copies read from the untouched original. Reading the second from the scratch tree would
    // find layer 2 already overwritten and give both layers the same values.
    copyLayerValues (0, live, scratch, nullptr);
    copyLayerValues (1, live, scratch, nullptr);
    return scratch;
}
} // namespace brevina::state
