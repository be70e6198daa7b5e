/*
 * Converts the old favourites list from names to unique ids, fills in missing preference defaults
 * and reads switches. The migration looks names up in the library, so the library must have been
 * scanned first.
 */
#include "StartupPreferences.h"

#include "PluginPresetManager.h"
#include "UserPreferences.h"

namespace brevina
{
void migrateFavourites(UserPreferences& preferences, PluginPresetManager& library)
{
    if (!preferences.hasPrefValue("version"))
        preferences.setPrefValue("version", "2");
    else if (preferences.getValue("version").getIntValue() > 1)
        return;

    // A stored version of 1 or less is left as it is; what ends later migrations is that this key
    // is gone.
    if (!preferences.hasPrefValue("favourites"))
        return;

    juce::StringArray migrated;
    for (const auto& name : FavoritesManager::split(preferences.getValue("favourites")))
    {
        int position = library.findPreset(name, true);
        if (position < 0)
            position = library.findPreset(name, false);
        if (position < 0)
            continue;
        // The record's own id: a pack preset's author is its pack, not the factory's.
        migrated.add(library.getPresetAt(position).uniqueId);
    }
    // The new list is stored before the old key is removed.
    library.favorites = migrated;
    library.storeInPrefs();
    preferences.removeValue("favourites");
}

void writePreferenceDefaults(UserPreferences& preferences)
{
    for (const auto& [key, value] : { std::pair { "loadMappingFromPreset", "1" }, std::pair { "ccMapActive", "1" },
                                      std::pair { "pitchBendRange", "2" } })
        if (!preferences.hasPrefValue(key))
            preferences.setPrefValue(key, value);
}

bool isSwitchOn(const UserPreferences& preferences, const char* key)
{
    // Other texts, such as "true" or "01", count as off.
    return preferences.getValue(key).equalsIgnoreCase("1");
}
} // namespace brevina
