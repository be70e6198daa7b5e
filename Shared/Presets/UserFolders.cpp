#include "UserFolders.h"

#include <cstdlib>
#include <unistd.h>

namespace brevina::UserFolders
{
juce::File configurationFolder()
{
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
    // The process's own program: inside a loaded plug-in the framework names the plug-in's
    // shared library as the "executable".
    char path[4096];
    const auto length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return false;
    path[length] = 0;
    return juce::File(juce::String::fromUTF8(path)).getFileName() == "juce_lv2_helper";
}
} // namespace brevina::UserFolders
