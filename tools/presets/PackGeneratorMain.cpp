// Writes the embedded preset packs, their pictures and the application icon below an
// Assets folder (the repository's Assets).

#include "PackGenerator.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: brevina-packs ASSETS\n"
                     "Writes ASSETS/presets/packs/brv-pack-{1,2,3}.brevinaPack, ASSETS/images/brv-pack-{1,2,3}.jpg\n"
                     "and ASSETS/appIcon-macOS.png.\n";
        return 2;
    }
    juce::String error;
    const auto assets = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
    if (! brevina::factory::writePacks(assets, error))
    {
        std::cerr << "brevina-packs: " << error.toStdString() << "\n";
        return 1;
    }
    std::cout << "wrote 3 packs below " << assets.getFullPathName().toStdString() << "\n";
    return 0;
}
