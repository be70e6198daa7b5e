// brevina-screenshots: writes pictures of the editor into a folder (docs/screenshots by
// default), under a temporary home so that no user file is touched.

#include "Screenshots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argc > 1 ? argv[1] : "docs/screenshots");
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("brevina-shots", "", false);
    home.getChildFile(".config").createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
    // An empty display name would still reach for the default X server: paint without one.
    if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display == 0)
        unsetenv("DISPLAY");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::String error;
        if (!brevina::screenshots::writeAll(folder, error))
        {
            std::cerr << "brevina-screenshots: " << error << "\n";
            result = 1;
        }
        else
            std::cout << brevina::screenshots::allShots().size() << " pictures written to " << folder.getFullPathName() << "\n";
    }
    home.deleteRecursively();
    return result;
}
