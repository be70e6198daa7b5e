// brevina-gallery: PNG sheets of every look and control in its states at the editor's
// scales, drawn without a display; "--window" opens the window mode under a display and
// "--render-window <file>" draws that window's content without one.

#include "Gallery.h"
#include "GalleryWindow.h"

#include "ZKLookAndFeel.h"

#include <iostream>

int main(int argc, char** argv)
{
    const juce::String first = argc > 1 ? argv[1] : "";
    if (argc < 2 || argc > 3 || (first == "--render-window") != (argc == 3) || (first == "--window" && argc != 2))
    {
        std::cerr << "usage: brevina-gallery <output folder> | --window | --render-window <file.png>\n";
        return 2;
    }
    if (first == "--window")
        return brevina::gallery::runWindow(argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    ZKDefaultLook look;
    juce::String error;
    if (first == "--render-window")
    {
        if (!brevina::gallery::renderWindow(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]), error))
        {
            std::cerr << "brevina-gallery: " << error << "\n";
            return 1;
        }
        return 0;
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    if (!brevina::gallery::writeAll(folder, error))
    {
        std::cerr << "brevina-gallery: " << error << "\n";
        return 1;
    }
    std::cout << "sheets written to " << folder.getFullPathName() << "\n";
    return 0;
}
