#pragma once

// Applies the custom properties of a state to the running instrument, in their fixed order,
// and collects the live settings for the writer. The processor supplies what it owns (the
// modulation processor, scale mask, scroller, scale lock, preferences, preset record) through
// CustomPropertyTargets, so this works, and is tested, on the engine alone.
//
// Runs on the message or host thread, never the audio thread. Keyboard resets go to the
// audio thread the way the patch's own setters post them; routes go through the modulation
// processor's command ring (reset first, then the state's routes).

#include "CustomProperties.h"
#include "graph/RelaxedAtomic.h"

#include <atomic>
#include <functional>
#include <limits>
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
// Graph writes of a load that the audio thread makes itself at its next sub-block (the block
// loop runs apply as a step), so that no engine field is written while a node reads it.
class DeferredGraphWrites
{
public:
    void setTuning (float v) noexcept { tuning.store (v); }
    void setGlideOnLegato (float v) noexcept
    {
        glide.store (v);
        lastGlide.store (v);
    }
    void setAccentScale (float v) noexcept { accent.store (v); }
    void setPolyphonic (bool on) noexcept
    {
        polyphonic.store (on ? 1 : 0);
        lastPolyphonic.store (on ? 1 : 0);
    }
    // A direct change made after a load (the settings' actions): the load's pending write of
    // the same field is dropped, so that it cannot undo the change at the next block, and a
    // save reports the new value.
    void notePolyphonic (bool on) noexcept
    {
        polyphonic.store (-1);
        lastPolyphonic.store (on ? 1 : 0);
    }
    void noteGlideOnLegato (float v) noexcept
    {
        glide.store (none);
        lastGlide.store (v);
    }
    void dropTuning() noexcept { tuning.store (none); }
    void dropAccentScale() noexcept { accent.store (none); }
    // What the last load asked for, so that a save need not read what the audio thread
    // writes: -1 (NaN) before any load.
    int requestedPolyphonic() const noexcept { return lastPolyphonic.load(); }
    float requestedGlideOnLegato() const noexcept { return lastGlide.load(); }
    // Audio thread.
    void apply (BrevinaGraph& patch) noexcept;

private:
    static constexpr float none = std::numeric_limits<float>::quiet_NaN();
    std::atomic<float> tuning { none }, glide { none }, accent { none };
    std::atomic<int> polyphonic { -1 }, lastPolyphonic { -1 };
    std::atomic<float> lastGlide { none };
};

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
    // push moves the graph), the graph-only writes to the audio thread.
    std::function<float (const char* id)> hostValue;
    std::function<void (const char* id, float plain)> setHostValue;
    DeferredGraphWrites* deferred = nullptr;
};

void applyCustomProperties (const CustomPropertiesRead& read, CustomPropertyTargets& targets);

// The live settings in the writer's form.
CustomPropertiesLive captureCustomProperties (const CustomPropertyTargets& targets);

// The default controller map, installed in the MIDI handler.
void installDefaultControllerMap (zelk::Sugar& sugar);
} // namespace brevina::state
