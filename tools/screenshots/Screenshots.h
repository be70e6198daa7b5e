#pragma once

// Pictures of the editor in every view, side area, mode, dialog, the action menu and the
// introduction, at the smallest, the default and the largest window size; and the keyboard
// strip (which the editor's canvas clips) at those widths.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brevina::screenshots
{
struct Shot
{
    juce::String name; // file name without the size and extension
    int width, height;
};

// Every shot, in a fixed order.
std::vector<Shot> allShots();

// Builds a fresh editor on a fresh processor, sets it up for the shot and paints it.
juce::Image render(const Shot& shot);
// The same editor, set up for the shot, handed to `look` instead of painted (not for the strip).
void withEditor(const Shot& shot, const std::function<void(juce::Component& editor)>& look);

// "<name>-<width>x<height>.png"
juce::String fileNameOf(const Shot& shot);

// Writes every shot into the folder; false with a message on the first failure.
bool writeAll(const juce::File& folder, juce::String& error);
} // namespace brevina::screenshots
