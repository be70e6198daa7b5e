// Main of the GUI tests: a temporary HOME, no system fonts (JUCE_FONT_PATH names an empty
// folder, so every text drawn comes from the embedded faces) and the framework's GUI
// services, without a display.

#include "support/TemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // A folder of this process's own: parallel test processes never share (or delete) it.
    const juce::File root(juce::String(brevina::testing::makeTemporaryHome()));
    const auto fonts = root.getChildFile("no-fonts");
    root.getChildFile(".config").createDirectory();
    fonts.createDirectory();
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
