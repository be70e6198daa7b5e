// Main of the GUI tests: a temporary HOME, no system fonts (JUCE_FONT_PATH names an empty
// folder, so every text drawn comes from the embedded faces) and the framework's GUI
// services, without a display.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    const auto root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("brevina-gui-tests", "", false);
    const auto home = root.getChildFile("home");
    const auto fonts = root.getChildFile("no-fonts");
    home.getChildFile(".config").createDirectory();
    fonts.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
    setenv("JUCE_FONT_PATH", fonts.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    root.deleteRecursively();
    return result;
}
