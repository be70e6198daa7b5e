/*
 * Derives the preset folder and the preferences path from one configuration folder, and recognises
 * the LV2 build helper by the name of the running executable.
 */
#include "UserFolders.h"

#include <cstdlib>

namespace brevina::UserFolders
{
juce::File configurationFolder()
{
    // The test for a leading "/" also turns down an empty variable, which then falls back like an
    // unset one.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return juce::File(juce::String::fromUTF8(xdg));
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
}

juce::File userPresetFolder()
{
    return configurationFolder().getChildFile("Zelk").getChildFile("User Presets").getChildFile("Brevina");
}

juce::File preferencesFile()
{
    return configurationFolder().getChildFile("Zelk").getChildFile("Brevina.prefs");
}

bool isBuildHelper()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileName() == "juce_lv2_helper";
}
} // namespace brevina::UserFolders
