/*
 * Declares slider looks that replace JUCE's own slider drawing. JUCE calls the overridden draw
 * methods while a slider paints and hands them the track rectangle, the thumb position and the
 * slider itself. Pictures and inset are passed in when a look is built, and a look has to stay
 * alive for as long as a slider still uses it.
 */
#pragma once

// The product's looks of the keyboard and scale pages' sliders: keys with a sliding shutter,
// the wheels, the bipolar base-frequency slider and the correction knob.

#include "ZKLookAndFeel.h"

class BrevinaKeyLookAndFeel : public ZKLookAndFeel
{
public:
    // juce::Image is a reference-counted handle, so taking the pictures by value shares their
    // pixels instead of copying them.
    BrevinaKeyLookAndFeel(juce::Image face, juce::Image ring, juce::Image shutter);
    ~BrevinaKeyLookAndFeel() override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    // Where the shutter is drawn for a track rectangle, key size and value.
    static juce::Rectangle<int> shutterArea(int x, int y, int width, int height, int W, int H, double value);
    // Public, so a picture can be swapped from outside; doing so does not repaint the slider by
    // itself.
    juce::Image face, ring, shutter;
};

class BrevinaKeyboardWheelLookAndFeel : public ZKLookAndFeel
{
public:
    // Without an argument the inset is 10; explicit stops a bare int from converting into a look.
    explicit BrevinaKeyboardWheelLookAndFeel(int inset = 10);
    ~BrevinaKeyboardWheelLookAndFeel() override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                                    juce::Slider&) override;
    int inset;
};

class BrevinaBaseFreqSliderLookAndFeel : public ZKLookAndFeel
{
public:
    ~BrevinaBaseFreqSliderLookAndFeel() override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                                    juce::Slider&) override;
};

class BrevinaCorrectionKnobLookAndFeel : public ZKLookAndFeel
{
public:
    ~BrevinaCorrectionKnobLookAndFeel() override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider&) override;
};
