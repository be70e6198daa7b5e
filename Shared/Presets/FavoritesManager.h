#pragma once

#include "UserPreferences.h"

namespace brevina
{
// The favourite presets: uniqueIds in the order they were added, stored under "favorites"
// joined with ";". Ids never hold a ";", so the stored text is split plainly.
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
