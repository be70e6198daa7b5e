#pragma once

// The editor's size limits and the scrolling viewport around its content: a mixin base of
// the product's editor, which sets the design area, then calls configureMinMaxBounds once
// at construction. Message thread.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace brevina
{
class ZKResizableUI
{
public:
    explicit ZKResizableUI(juce::AudioProcessorEditor* owningEditor) : editor(owningEditor) {}

    // Only the widths and heights are used. The maximum never falls below the minimum.
    void configureMinMaxBounds(juce::Rectangle<int> minimum, juce::Rectangle<int> maximum);

    juce::Rectangle<int> designBounds;
    juce::ComponentBoundsConstrainer constrainer;
    juce::AudioProcessorEditor* editor = nullptr;
    juce::Component content;
    juce::Viewport viewport;
    juce::Rectangle<int> minBounds;
    juce::Rectangle<int> maxBounds;
};
} // namespace brevina
