#pragma once

// Applies the custom properties of a state to the running instrument, in their fixed order,
// and collects the live settings for the writer. The processor supplies what it owns (the
// modulation processor, scale mask, scroller, scale lock, preferences, preset record) through
// CustomPropertyTargets, so this works, and is tested, on the engine alone.
//
// Runs on the message or host thread, never the audio thread. The graph-only settings
// (duophonic play, glide on legato, accent scale, tuning) go through the patch's setters,
// which hand them to the audio thread while a render runs; routes go through the modulation
// processor's command ring (reset first, then the state's routes).

#include "CustomProperties.h"
#include "graph/RelaxedAtomic.h"

#include <functional>
#include <optional>

namespace zelk
{
class ZKModProcessor;
class Sugar;
} // namespace zelk

namespace brevina
{
class BrevinaGraph;
}

namespace brevina::state
{
struct CustomPropertyTargets
{
    CustomPropertyTargets (BrevinaGraph& instrument, zelk::Sugar& front) : patch (instrument), sugar (front) {}

    BrevinaGraph& patch;
    zelk::Sugar& sugar;
    zelk::ZKModProcessor* mods = nullptr;
    zelk::RelaxedAtomic<int>* scaleMask = nullptr;
    zelk::RelaxedAtomic<float>* keyboardScrollerPos = nullptr;
    zelk::RelaxedAtomic<float>* keyboardScrollerWidth = nullptr;
    bool scaleLocked = false;
    // A stored preference by key; nothing when absent.
    std::function<std::optional<juce::String> (const juce::String& key)> preference;
    juce::String* presetUniqueId = nullptr;
    int* presetIndex = nullptr;
    float tempo = 120.0f; // the processor's tempo when the engine does not run
    // With a processor: the legacy hold and correction go to their host parameters (whose
    // push moves the graph).
    std::function<float (const char* id)> hostValue;
    std::function<void (const char* id, float plain)> setHostValue;
};

void applyCustomProperties (const CustomPropertiesRead& read, CustomPropertyTargets& targets);

// The live settings in the writer's form.
CustomPropertiesLive captureCustomProperties (const CustomPropertyTargets& targets);

// The default controller map, installed in the MIDI handler.
void installDefaultControllerMap (zelk::Sugar& sugar);
} // namespace brevina::state
