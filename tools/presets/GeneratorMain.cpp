// Writes the factory presets into a folder (the repository's Assets/presets).

#include "FactoryPresetGenerator.h"

#include <iostream>

int main(int argc, char** argv)
{
    // argc counts the program name as well, so a value of 2 means exactly one folder argument.
    if (argc != 2)
    {
        std::cerr << "usage: brevina-presets FOLDER\n"
                     "Writes the 201 factory presets into FOLDER, one <name>.brevinaPreset each.\n";
        return 2;
    }
    juce::String error;
    // A relative argument is resolved against the working directory, while an absolute path
    // replaces it. fromUTF8 keeps non-ASCII folder names intact.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
    if (!brevina::factory::writeFactoryPresets(folder, error))
    {
        std::cerr << "brevina-presets: " << error.toStdString() << "\n";
        return 1;
    }
    std::cout << "wrote 201 factory presets to " << folder.getFullPathName().toStdString() << "\n";
    return 0;
}
