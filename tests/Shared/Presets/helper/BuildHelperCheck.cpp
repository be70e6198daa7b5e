// Built under the name of JUCE's LV2 helper: the processor constructed there (as the build
// does) writes nothing into the home folder. Exit 0 when nothing was written.

#include "BrevinaProcessor.h"
#include "UserFolders.h"
#include "support/TemporaryHome.h"

#include <iostream>

int main()
{
    const auto home = brevina::testing::makeTemporaryHome();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        if (!brevina::UserFolders::isBuildHelper())
        {
            std::cerr << "not recognised as the build helper\n";
            result = 1;
        }
        {
            brevina::BrevinaProcessor processor;
            processor.preferencesFile().setPrefValue("sendNotes", "1");
        }
    }
    const juce::File folder { juce::String(home) };
    const auto written = folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*");
    for (const auto& f : written)
        std::cerr << "written: " << f.getFullPathName().toStdString() << "\n";
    if (!written.isEmpty())
        result = 1;
    folder.deleteRecursively();
    std::cout << (result == 0 ? "1 passed, 0 failed" : "0 passed, 1 failed") << std::endl;
    return result;
}
