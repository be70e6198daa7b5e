#pragma once

// The page pictures: the two page backgrounds with their printed labels (the one place where
// pictures carry text) and the shadows and sync scales cut from them.

#include <juce_graphics/juce_graphics.h>

namespace brevina::art
{
enum class Page
{
    synth,
    controllers
};

// The whole background at 4096 x 2290 pixels.
juce::Image pageBackground(Page page);
// A shadow: the background under bounds (design units) darkened, at twice their size.
juce::Image pageShadow(Page page, juce::Rectangle<int> bounds);
// A sync overlay: the background under bounds with a tempo-division scale around the knob
// box whose top left is knob (design units), at twice their size.
juce::Image syncOverlay(juce::Rectangle<int> bounds, juce::Point<int> knob);
// The source button: two frames of 80 x 80, normal above, pressed below.
juce::Image sourceButton();

// The shadow and overlay bounds of the pages (design units), in member order.
const std::vector<juce::Rectangle<int>>& synthShadowBounds();
const std::vector<juce::Rectangle<int>>& controllersShadowBounds();
const std::vector<std::pair<juce::Rectangle<int>, juce::Point<int>>>& controllersSyncBounds();
} // namespace brevina::art
