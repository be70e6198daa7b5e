#pragma once

// The gallery's window mode: the overlay dialogs, a CV routing menu and the on-screen keyboard
// on a real engine in one desktop window, so that they can be driven with real X input. What
// happens is reported on standard output, one line each: "<dialog> shown", "<dialog> hidden",
// "delete confirmed", "cv-menu shown", "cv-menu hidden", "combo-a-list shown",
// "combo-b selected 2", "record <type> <data>"; and its own state for a driver to wait on:
// "window painted" (once, after its first paint on screen), "window focused",
// "window unfocused", "<button> hovered" (the pointer came over a top button).

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brevina::gallery
{
// The window's content without a window (for a headless picture to compare with).
std::unique_ptr<juce::Component> makeWindowContent();
// Opens the window and runs until it is closed.
int runWindow(int argc, char** argv);
// Writes the headless picture of the window's content.
bool renderWindow(const juce::File& file, juce::String& error);
} // namespace brevina::gallery
