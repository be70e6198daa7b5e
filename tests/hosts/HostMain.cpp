// The test host's command line: the job, the format and where the plug-in is (HostPrograms.h).

#include "HostPrograms.h"

#include <iostream>

int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI framework;
    const bool state = argc == 4 && juce::String(argv[1]) == "state";
    if (argc != 3 && !state)
    {
        std::cerr << "usage: brevina-host-check [state] vst3 PATH | [state] lv2 URI\n";
        return 2;
    }
    const juce::String kind(argv[state ? 2 : 1]), where(argv[state ? 3 : 2]);
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::AudioPluginFormat* format = nullptr;
    for (int i = 0; i < formats.getNumFormats(); ++i)
        if (formats.getFormat(i)->getName().equalsIgnoreCase(kind))
            format = formats.getFormat(i);
    if (format == nullptr)
    {
        std::cerr << "no format " << kind << "\n";
        return 2;
    }
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile(found, where);
    if (found.isEmpty())
    {
        std::cerr << "nothing found at " << where << "\n";
        // The check reports a missing plug-in as a failure, the round trip as unloadable.
        return state ? 2 : 1;
    }
    return state ? hosts::runStateRoundTrip(formats, *found[0]) : hosts::runHostCheck(formats, *found[0]);
}
