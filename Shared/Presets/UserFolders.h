#pragma once

#include <juce_core/juce_core.h>

namespace brevina
{
// Where the user's own data lives on Linux: the XDG configuration folder ($XDG_CONFIG_HOME
// when it is an absolute path, else the framework's user application data folder, ~/.config).
namespace UserFolders
{
juce::File configurationFolder();
// configurationFolder()/Zelk/User Presets/Brevina
juce::File userPresetFolder();
// configurationFolder()/Zelk/Brevina.prefs
juce::File preferencesFile();
// True inside JUCE's LV2 helper, which constructs the processor while the plug-in is built:
// nothing may then be written into a home folder.
bool isBuildHelper();
} // namespace UserFolders
} // namespace brevina
