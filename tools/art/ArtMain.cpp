// brevina-art: draws every picture of the product into a folder (Assets/images by default).

#include "ArtPictures.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: brevina-art <output folder>\n";
        return 2;
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    juce::String error;
    if (!brevina::art::writeAll(folder, error))
    {
        std::cerr << "brevina-art: " << error << "\n";
        return 1;
    }
    std::cout << brevina::art::pictures().size() << " pictures written to " << folder.getFullPathName() << "\n";
    return 0;
}
