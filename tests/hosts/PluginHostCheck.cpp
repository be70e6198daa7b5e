// The parameter and render check of the one test host (see HostPrograms.h): loads the
// plug-in as VST3 (by path) or LV2 (by URI, from ~/.lv2), lists its parameters, and renders a
// few notes at the given rates and block sizes.
//
// Output: "PARAM index id|name" lines, then "RENDER rate block peak finite" lines, then "OK".

#include "HostPrograms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>

namespace hosts
{
int runHostCheck(juce::AudioPluginFormatManager& formats, const juce::PluginDescription& description)
{
    for (double rate : { 44100.0, 48000.0 })
        for (int block : { 64, 512, 1000 })
        {
            juce::String error;
            auto plugin = formats.createPluginInstance(description, rate, block, error);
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
} // namespace hosts
