/*
 * Sets up two rotary sliders that paint from picture strips through a look-and-feel object each
 * one owns. The first leaves painting to the framework and caches the result as an image. The
 * second picks its frame from the value and step count, and reports its help topic when a drag
 * starts.
 */
#include "ZKJuceKnobs.h"

ZKJuceKnob::ZKJuceKnob(juce::Image strip, juce::NormalisableRange<double> r, juce::Slider::Listener* l)
    : juce::Slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), range(r), listener(l), look(std::move(strip), 128)
{
    setWantsKeyboardFocus(false);
    setNormalisableRange(range);
    if (listener != nullptr)
        addListener(listener);
    setLookAndFeel(&look);
    setBufferedToImage(true);
}

ZKJuceKnob::~ZKJuceKnob()
{
    // The look is a member and is destroyed before the slider base, so the base must let go of it
    // here.
    setLookAndFeel(nullptr);
    if (listener != nullptr)
        removeListener(listener);
}

void ZKJuceKnob::paint(juce::Graphics& g) { juce::Slider::paint(g); }

void ZKJuceKnob::setAccessibility(juce::Image highlight, juce::Slider& slider)
{
    // Switching buffering off and on drops the cached image, so the new highlight is not hidden
    // behind an old rendering.
    setBufferedToImage(false);
    setBufferedToImage(true);
    look.highlight = std::move(highlight);
    // The offset comes from the slider's present size, so size it first: 60x60 gives (25, 29).
    if (look.highlight.isValid())
        look.pointerTransform = juce::AffineTransform::scale(0.5f).translated(static_cast<float>(slider.getWidth() / 2 - 5),
                                                                              static_cast<float>(slider.getHeight() / 2 - 1));
    repaint();
}

ZKJuceKnobSnap::ZKJuceKnobSnap(juce::Image strip, int steps, int frameOffset, int framesPerStep, juce::NormalisableRange<double> r,
                               juce::Slider::Listener* l, ZKQuickHelpListener* h, int t)
    : juce::Slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), range(r), listener(l), help(h), topic(t),
      look(std::move(strip), steps, frameOffset, framesPerStep)
{
    setNormalisableRange(range);
    // The framework calls listeners newest first: added last, the knob's own drag-start
    // handling runs before the page's.
    if (listener != nullptr)
        addListener(listener);
    addListener(this);
    setLookAndFeel(&look);
}

ZKJuceKnobSnap::~ZKJuceKnobSnap()
{
    setLookAndFeel(nullptr);
    if (listener != nullptr)
        removeListener(listener);
    removeListener(this);
}

// Divides by the step count rather than the range's length: value 3 of 8 steps gives 0.375.
// shownFrame and paint both use it, so they agree.
double ZKJuceKnobSnap::frameProportion(double value) const
{
    return value / static_cast<double>(static_cast<float>(look.steps));
}

int ZKJuceKnobSnap::shownFrame() const { return look.frameFor(static_cast<float>(frameProportion(getValue()))); }

void ZKJuceKnobSnap::paint(juce::Graphics& g)
{
    // Calls the look directly because the base paint would pass the slider's own proportion
    // instead.
    const auto rotary = getRotaryParameters();
    look.drawRotarySlider(g, 0, 0, getWidth(), getHeight(), static_cast<float>(frameProportion(getValue())), rotary.startAngleRadians,
                          rotary.endAngleRadians, *this);
}

void ZKJuceKnobSnap::sliderDragStarted(juce::Slider*) { reportTopic(help, topic); }
void ZKJuceKnobSnap::sliderValueChanged(juce::Slider*) {}
