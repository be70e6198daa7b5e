/*
 * Upgrades an older preset tree by running a chain of steps, entered at the tree's own version and
 * followed to the end. Each step looks up parameter children by their "id" through valueChild,
 * reads them as floats and writes the converted number back in place; the last two steps work on
 * root properties instead. A missing child or a non-finite number is skipped, so a partial tree
 * still gets the rest of its conversions. The steps are not repeatable: a second run at the same
 * "version" would, for example, turn the LFO phases again.
 */
#include "StateUpgrade.h"

#include "CustomProperties.h"

#include <cmath>
#include <initializer_list>

namespace brevina::state
{
namespace
{
const juce::Identifier idId ("id"), idValue ("value");

// The first direct child whose "id" is `id`, when it has a "value".
juce::ValueTree valueChild (const juce::ValueTree& tree, const juce::String& id)
{
    for (auto child : tree)
        if (child.getProperty (idId).toString() == id)
            return child.hasProperty (idValue) ? child : juce::ValueTree();
    return {};
}

// The stored value in single precision; false when it is not finite (left for the reader's
// default rather than carried through the arithmetic).
bool readValue (const juce::ValueTree& child, float& out)
{
    const double d = readNumber (child.getProperty (idValue), std::nan (""));
    if (! std::isfinite (d))
        return false;
    out = (float) d;
    return true;
}

// A juce::ValueTree is a handle to shared data, so writing through the child that valueChild
// returned changes the tree itself. The null undo manager keeps the upgrade out of any undo
// history.
void writeValue (juce::ValueTree& child, float v)
{
    child.setProperty (idValue, (double) v, nullptr);
}

// Caps the resonance at 0.74: a stored 0.9 becomes 0.74, while 0.5 keeps its value.
void stepA (juce::ValueTree& tree)
{
    for (auto id : { "synth1HighPassRes", "synth2HighPassRes" })
        if (auto child = valueChild (tree, id); child.isValid())
            if (float v; readValue (child, v))
                writeValue (child, std::min (v, 0.74f));
}

void stepB (juce::ValueTree& tree)
{
    struct Map
    {
        float a, b, k, m, c;
    };
    const Map filter { 11.623683f, 135.07623f, 123.45255f, 0.008100279f, -0.14275675f };
    const Map sub { 3.48f, 124.0f, 120.52f, 0.009294596f, -0.16380501f };

    auto convert = [] (float x, const Map& map) {
        // The two ends return map.a and map.b exactly, free of rounding in the multiplication; the
        // clamp after it also catches inputs outside 0 to 1.
        float p = x == 0.0f ? map.a : (x == 1.0f ? map.b : map.k * x + map.a);
        p = juce::jlimit (map.a, map.b, p);
        float y = p * map.m;
        y = y + map.c;
        return juce::jlimit (0.0f, 1.0f, y);
    };

    for (auto id : { "synth1LowPassCutoff", "synth1HighPassCutoff", "synth2LowPassCutoff", "synth2HighPassCutoff" })
        if (auto child = valueChild (tree, id); child.isValid())
            if (float v; readValue (child, v))
                writeValue (child, convert (v, filter));

    for (auto id : { "synth1SubCutoff", "synth2SubCutoff" })
        if (auto child = valueChild (tree, id); child.isValid())
            if (float v; readValue (child, v))
                writeValue (child, convert (v, sub));
}

void stepC (juce::ValueTree& tree)
{
    for (auto layer : { "synth1", "synth2" })
        for (auto lfo : { "Lfo1", "Lfo2", "Lfo3" })
        {
            const juce::String base = juce::String (layer) + lfo;
            auto phase = valueChild (tree, base + "Phase");
            auto wave = valueChild (tree, base + "Wave");
            if (! phase.isValid() || ! wave.isValid())
                continue;

            // As an unsigned number a negative wave becomes very large, so it matches neither
            // range below and its phase is not shifted.
            const auto w = (juce::uint32) readInteger (wave.getProperty (idValue), 0);
            float ph = 0.0f;
            if (! readValue (phase, ph))
                continue;

            if (w <= 1)
                ph = std::fmod (ph + 0.25f, 1.0f);
            else if (w <= 3)
                ph = std::fmod (ph + 0.5f, 1.0f);

            writeValue (phase, ph);
        }
}

void appendParam (juce::ValueTree& tree, const juce::String& id, float value)
{
    juce::ValueTree child ("PARAM");
    child.setProperty (idId, id, nullptr);
    child.setProperty (idValue, (double) value, nullptr);
    tree.appendChild (child, nullptr);
}

// Sets the two scroller properties whatever they held before, then turns each old root property
// into a parameter child. The value is read before the property is removed, and the removal leaves
// one place that holds it.
void stepD (juce::ValueTree& tree)
{
    tree.setProperty ("keyboardScrollerWidth", 300.0, nullptr);
    tree.setProperty ("keyboardScrollerPos", (double) 0.21f, nullptr);

    if (tree.hasProperty ("keyboardCorrection"))
    {
        const auto kc = (float) readNumber (tree.getProperty ("keyboardCorrection"), 1.0);
        appendParam (tree, "keyboardCorrection", kc);
        tree.removeProperty ("keyboardCorrection", nullptr);
    }

    if (tree.hasProperty ("hold"))
    {
        const auto h = (float) readNumber (tree.getProperty ("hold"), 0.0);
        appendParam (tree, "syn_hold_t", h);
        tree.removeProperty ("hold", nullptr);
    }
}

void stepE (juce::ValueTree& tree, int version, const ModRouteUpgrade& upgradeMods)
{
    for (auto key : { "activeMods", "storedMods" })
    {
        // A property that is absent reads as empty text and is left absent. The converter is
        // tested too, because calling an empty std::function throws.
        const auto text = tree.getProperty (key).toString();
        if (text.isNotEmpty() && upgradeMods)
            tree.setProperty (key, upgradeMods (text, version), nullptr);
    }
}
} // namespace

void upgradePresetVersion (juce::ValueTree& tree, const ModRouteUpgrade& upgradeMods)
{
    if (! tree.isValid())
        return;

    // Read once, before any step: the choice of steps and the converter in stepE both depend on
    // the version the tree arrived with. A tree at 3 runs stepC, stepD and stepE; one at 5 runs
    // stepE alone.
    const int v = tree.hasProperty ("version") ? readInteger (tree.getProperty ("version"), 0) : 0;
    if (v >= currentPresetVersion)
        return;

    if (v <= 1)
        stepA (tree);
    if (v <= 2)
        stepB (tree);
    if (v <= 3)
        stepC (tree);
    if (v <= 4)
        stepD (tree);
    stepE (tree, v, upgradeMods);
}
} // namespace brevina::state
