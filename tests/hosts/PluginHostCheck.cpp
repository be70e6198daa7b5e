// A small JUCE host for the tests, built on JUCE alone (none of the product's code): loads
// the plug-in as VST3 (by path) or LV2 (by URI, from ~/.lv2), lists its parameters, and
// renders a few notes at the given rates and block sizes.
//
//     brevina-host-check vst3 PATH | lv2 URI
//
// Output: "PARAM index id|name" lines, then "RENDER rate block peak finite" lines, then "OK".

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>

int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 3)
    {
        std::cerr << "usage: brevina-host-check vst3 PATH | lv2 URI\n";
        return 2;
    }
    const juce::String kind(argv[1]), where(argv[2]);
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
        return 1;
    }
    for (double rate : { 44100.0, 48000.0 })
        for (int block : { 64, 512, 1000 })
        {
            juce::String error;
            auto plugin = formats.createPluginInstance(*found[0], rate, block, error);
            if (plugin == nullptr)
            {
                std::cerr << "can't load: " << error << "\n";
                return 1;
            }
            if (rate == 44100.0 && block == 64)
            {
                int index = 0;
                for (auto* p : plugin->getParameters())
                {
                    const auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
                    std::cout << "PARAM " << index++ << " " << (withId != nullptr ? withId->getParameterID() : juce::String())
                              << "|" << p->getName(200) << "\n";
                }
            }
            plugin->setPlayConfigDetails(0, 2, rate, block);
            plugin->prepareToPlay(rate, block);
            juce::AudioBuffer<float> buffer(2, block);
            float peak = 0.0f;
            bool finite = true;
            const int blocks = static_cast<int>(rate * 1.0 / block);
            for (int b = 0; b < blocks; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 2)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 40, static_cast<juce::uint8>(100)), 5);
                if (b == blocks / 2)
                    midi.addEvent(juce::MidiMessage::noteOff(1, 40), 0);
                buffer.clear();
                plugin->processBlock(buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < block; ++i)
                    {
                        const float x = buffer.getSample(c, i);
                        finite = finite && std::isfinite(x);
                        peak = std::max(peak, std::fabs(x));
                    }
            }
            plugin->releaseResources();
            std::cout << "RENDER " << rate << " " << block << " " << peak << " " << (finite ? 1 : 0) << "\n";
        }
    std::cout << "OK\n";
    return 0;
}
