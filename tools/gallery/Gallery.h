#pragma once

// The gallery: sheets showing every look and control in its states, rendered headless at
// the editor's scales. Later pages add sheets of their own in makeSheets().

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace brevina::gallery
{
struct Sheet
{
    juce::String name;
    std::unique_ptr<juce::Component> content; // sized in design units
};

// The editor's scales.
constexpr float scales[] = { 0.375f, 0.5f, 1.0f };

// Needs the default look to be held (ZKDefaultLook) while the sheets live.
std::vector<Sheet> makeSheets();
juce::Image render(juce::Component& sheet, float scale);
juce::String fileNameFor(const juce::String& sheet, float scale); // "buttons-0.5.png"
// Writes every sheet at every scale; false with a message on the first failure.
bool writeAll(const juce::File& folder, juce::String& error);
} // namespace brevina::gallery
