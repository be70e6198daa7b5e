#pragma once

// The seven parameter pages and the keyboard strip.

#include "ControllersPanel.h"
#include "KeyboardPanel.h"
#include "LayerPanel.h"
#include "OutputPanel.h"
#include "ScalePanel.h"
#include "StandInPanel.h"
#include "SynthPanel.h"
#include "ZKJuceButtons.h"

#include "front/Sugar.h"
#include "graph/Graph.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace brevina
{
// A page tab of the top bar: a text button that toggles on each click.
class LayerButton : public ZKJuceButtonText
{
public:
    LayerButton(const juce::String& text, juce::Button::Listener* listener) : ZKJuceButtonText(text, listener, nullptr)
    {
        setClickingTogglesState(true);
        setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    }
};
} // namespace brevina
