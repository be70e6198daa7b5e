// brevina-gallery: PNG sheets of every look and control in its states at the editor's
// scales, drawn without a display.

#include "Gallery.h"

#include "ZKLookAndFeel.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: brevina-gallery <output folder>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    ZKDefaultLook look;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    juce::String error;
    if (!brevina::gallery::writeAll(folder, error))
    {
        std::cerr << "brevina-gallery: " << error << "\n";
        return 1;
    }
    std::cout << "sheets written to " << folder.getFullPathName() << "\n";
    return 0;
}
