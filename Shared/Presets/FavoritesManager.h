#pragma once

#include "UserPreferences.h"

namespace brevina
{
// The favourite presets: uniqueIds in the order they were added, stored under "favorites"
// joined with ";" (no quoting). Read back, the text splits at ";" with the double quote as
// the quote character: from a quote to the next one (or to the end) nothing splits, and the
// quotes stay in the entry.
class FavoritesManager
{
public:
    explicit FavoritesManager(UserPreferences* preferences);

    // Adds an absent id at the end or removes every entry equal to it; then stores. An empty
    // id changes nothing (and is still stored, which writes nothing new).
    void toggleFavorite(const juce::String& uniqueId);
    void storeInPrefs();
    bool isFavorite(const juce::String& uniqueId) const { return uniqueId.isNotEmpty() && favorites.contains(uniqueId); }

    static juce::StringArray split(const juce::String& text);

    UserPreferences* userPreferences;
    juce::StringArray favorites;
};
} // namespace brevina
