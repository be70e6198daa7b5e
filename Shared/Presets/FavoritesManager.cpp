/*
 * Each toggle changes the list in memory and at once writes the whole of it back to the
 * preferences entry that the constructor read it from.
 */
#include "FavoritesManager.h"

namespace brevina
{
FavoritesManager::FavoritesManager(UserPreferences* preferences) : userPreferences(preferences)
{
    // Without preferences the list starts empty and lives in memory only.
    if (userPreferences != nullptr)
        favorites = split(userPreferences->getValue("favorites"));
}

juce::StringArray FavoritesManager::split(const juce::String& text)
{
    juce::StringArray ids;
    ids.addTokens(text, ";", "\"");
    return ids;
}

void FavoritesManager::toggleFavorite(const juce::String& uniqueId)
{
    if (uniqueId.isNotEmpty())
    {
        if (favorites.contains(uniqueId))
            favorites.removeString(uniqueId);
        else
            favorites.add(uniqueId);
    }
    storeInPrefs();
}

void FavoritesManager::storeInPrefs()
{
    if (userPreferences != nullptr)
        userPreferences->setPrefValue("favorites", favorites.joinIntoString(";"));
}
} // namespace brevina
