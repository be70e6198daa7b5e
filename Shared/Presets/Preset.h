#pragma once

#include <juce_core/juce_core.h>

namespace brevina
{
// Metadata of one preset as the library lists it. A plain value: copies are independent.
// Identity everywhere (favourites, look-ups, stepping) is `uniqueId`, compared exactly.
struct Preset
{
    Preset();

    juce::String name { "Init" };
    // -1 a user file; 0..n-1 factory program; n + k the k-th pack preset (n programs).
    int index = -1;
    juce::String uniqueId;
    // Milliseconds since 1970-01-01 UTC.
    juce::int64 date = 0;
    // Full path of a user preset file; empty for factory and pack presets.
    juce::String file;
    juce::String author { "User" };
    juce::String notes;
    juce::StringArray tags;

    // uniqueId = author + ":" + name, every ";" then replaced by "_" (favourites are stored
    // joined with ";", so an id never holds one).
    void updateUniqueId();
    static juce::String makeUniqueId(const juce::String& author, const juce::String& name);

    // Tags joined with ";" as the files store them; the default list of one empty tag gives "".
    juce::String tagsText() const;

    bool operator==(const Preset& other) const;
    bool operator!=(const Preset& other) const { return !(*this == other); }

    // Order of the full list: plain code-point comparison of the names.
    struct Comparator
    {
        int compareElements(const Preset& a, const Preset& b) const;
    };

    // Orders of the filtered list: natural, case-sensitive comparison of one key; negated when
    // `descending` is not 0.
    struct NameSorter
    {
        int descending = 0;
        int compareElements(const Preset& a, const Preset& b) const;
    };
    struct TagsSorter
    {
        int descending = 0;
        int compareElements(const Preset& a, const Preset& b) const;
    };
    struct AuthorSorter
    {
        int descending = 0;
        int compareElements(const Preset& a, const Preset& b) const;
    };
};
} // namespace brevina
