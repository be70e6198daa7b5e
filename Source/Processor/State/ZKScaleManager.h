#pragma once

// The table of 22 named scales behind the scale page: a scale placed on a root gives the
// 12-bit pitch-class mask (bit n: pitch class n, 0 is C), and a mask leads back to the first
// scale and root that produce it. Message thread only; the audio side sees only the mask.

#include <juce_core/juce_core.h>

#include <memory>

namespace brevina
{
struct ZKScaleInstance
{
    juce::String name;
    int root = 0;
    int mask = 0;
};

struct ZKScaleDefinition
{
    juce::String name;
    juce::Array<int> intervals; // steps between consecutive notes of the defining list

    std::unique_ptr<ZKScaleInstance> generate (int root) const;
};

class ZKScaleManager
{
public:
    ZKScaleManager();

    // Appends a scale from its lower-case note names ("c", "db", "f#", ...).
    void addScale (const juce::String& name, const juce::StringArray& noteNames);
    // An index at or past the table's end changes nothing.
    void setScale (int index);
    // The first scale (in table order) and root (0 to 11) whose mask is `mask`; null if none.
    std::unique_ptr<ZKScaleInstance> findScaleForMask (int mask) const;

    int currentScaleIndex = 0;
    int currentRoot = 0;
    juce::StringArray sharpNoteNames;
    juce::StringArray flatNoteNames;
    juce::OwnedArray<ZKScaleDefinition> scales;
    std::unique_ptr<ZKScaleInstance> currentScale;
};
} // namespace brevina
