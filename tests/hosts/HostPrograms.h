#pragma once

// The test host: one JUCE console program hosting the built VST3 and LV2 (JUCE alone, none
// of the product's code), with two jobs:
//
//     brevina-host-check vst3 PATH | lv2 URI              parameters and renders
//     brevina-host-check state vst3 PATH | state lv2 URI  the state round trip
//
// Each job gets the format manager and the plug-in's description found at PATH or URI.

#include <juce_audio_processors/juce_audio_processors.h>

namespace hosts
{
int runHostCheck(juce::AudioPluginFormatManager& formats, const juce::PluginDescription& description);
int runStateRoundTrip(juce::AudioPluginFormatManager& formats, const juce::PluginDescription& description);
} // namespace hosts
