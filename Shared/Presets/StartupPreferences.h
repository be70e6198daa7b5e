#pragma once

namespace brevina
{
class PluginPresetManager;
class UserPreferences;

// The processor's construction, after the first full scan: preferences "version" and the old
// favourites list. Absent "version" is written as "2" and the migration runs; a version above
// 1 skips it. The migration turns each name of the old "favourites" into the uniqueId of the
// first factory or pack preset of that name, else of the first preset of that name; unknown
// names are dropped. The new list replaces the favourites and is stored under "favorites";
// "favourites" is removed.
void migrateFavourites(UserPreferences& preferences, PluginPresetManager& library);

// Then the defaults written when absent: "loadMappingFromPreset" "1", "ccMapActive" "1",
// "pitchBendRange" "2".
void writePreferenceDefaults(UserPreferences& preferences);

// How the construction reads a switch: on only when its text is "1", ignoring case.
bool isSwitchOn(const UserPreferences& preferences, const char* key);
} // namespace brevina
