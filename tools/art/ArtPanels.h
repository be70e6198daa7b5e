#pragma once

// The page pictures: the page backgrounds with their printed headings, captions and LED
// legends (the one place where pictures carry text) and the shadows and sync scales cut
// from them.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace brevina::art
{
enum class Page
{
    synth,
    controllers,
    output
};

// A text printed on a page: a control's caption (its quick-help topic's caption, or that
// without the words of the section it stands in) or an LED legend (topic 0).
struct PrintedText
{
    int topic;
    juce::String text; // lines separated by '\n'
    juce::Rectangle<float> ink; // design units: the glyphs' outline bounds
    float narrowing;            // horizontal scale it is drawn with (1 = the face's own width)
};

// The captions of every control a page's quick help names, and the LED legends.
std::vector<PrintedText> captions(Page page);
std::vector<PrintedText> legends(Page page);
// The face and size both are printed in.
juce::Font captionFont();
// The heading of the printed section around a point (design units); empty outside any.
juce::String sectionAt(Page page, juce::Point<float> p);

// The whole background at 4096 x 2290 pixels.
juce::Image pageBackground(Page page);
// A shadow: the background under bounds (design units) darkened, at twice their size.
juce::Image pageShadow(Page page, juce::Rectangle<int> bounds);
// A sync overlay: the background under bounds with a tempo-division scale around the knob
// box whose top left is knob (design units), at twice their size.
juce::Image syncOverlay(juce::Rectangle<int> bounds, juce::Point<int> knob, Page page = Page::controllers);
// The source button: two frames of 80 x 80, normal above, pressed below.
juce::Image sourceButton();

// The shadow and overlay bounds of the pages (design units), in member order.
const std::vector<juce::Rectangle<int>>& synthShadowBounds();
const std::vector<juce::Rectangle<int>>& controllersShadowBounds();
const std::vector<std::pair<juce::Rectangle<int>, juce::Point<int>>>& controllersSyncBounds();
const std::vector<juce::Rectangle<int>>& outputShadowBounds();
const std::vector<std::pair<juce::Rectangle<int>, juce::Point<int>>>& outputSyncBounds();

// The output meters: the scales under the needle pair (VU, or correlation and gain
// reduction) at 1440 x 358, the level strip (160 frames of 20 x 274), the needle strip
// (128 frames of 542 x 270) and the two-frame meter switch (114 x 70 each).
juce::Image meterBackground(bool vu);
juce::Image levelStrip();
juce::Image needleStrip();
juce::Image meterSwitch();
} // namespace brevina::art
