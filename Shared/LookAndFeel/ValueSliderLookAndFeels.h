#pragma once

// Horizontal value sliders: a thin track with a value bar, a centre tick, a round thumb and,
// while held, the value text with a unit suffix.

#include "ZKLookAndFeel.h"

class ValueSliderLookAndFeel : public ZKLookAndFeel
{
public:
    struct Shape
    {
        int topInset;         // rows above the track's box
        bool barFromCentre;   // else from the left end
        int shortDrop;        // characters dropped for intervals in (0.02, 0.2]
        const char* shortSuffix;
        int longDrop;         // characters dropped for intervals above 0.2
        const char* longSuffix;
        bool thirdHeightTrack; // slider bounds (0, H/2 + 10, W, H/3), else (0, H/2, W, H/2)
    };

    explicit ValueSliderLookAndFeel(Shape);
    ~ValueSliderLookAndFeel() override;

    // The text shown over the dark copy while the slider is held.
    juce::String displayText(const juce::String& valueText, double interval) const;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                                    juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider&) override;

protected:
    // A mouse button is held on the slider itself (not on a child).
    virtual bool isHeld(juce::Slider& slider) const { return slider.isMouseButtonDown(false); }

private:
    Shape shape;
};

class ModSliderLookAndFeel : public ValueSliderLookAndFeel
{
public:
    ModSliderLookAndFeel();
    ~ModSliderLookAndFeel() override;
};

class TempoSliderLookAndFeel : public ValueSliderLookAndFeel
{
public:
    TempoSliderLookAndFeel();
    ~TempoSliderLookAndFeel() override;
};

class TuningSliderLookAndFeel : public ValueSliderLookAndFeel
{
public:
    TuningSliderLookAndFeel();
    ~TuningSliderLookAndFeel() override;
};
