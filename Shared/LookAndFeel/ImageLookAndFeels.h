#pragma once

// Looks that draw a control by copying one frame of a picture into the control's bounds.

#include "ZKLookAndFeel.h"

// Copies rows srcY .. srcY + frameHeight of the picture (clamped into it) over the area.
void drawPictureFrame(juce::Graphics&, const juce::Image& picture, int srcY, int frameHeight, juce::Rectangle<int> target);

// Angle of the knob-position pointer for a frame, in radians.
float knobPointerAngle(int pointerIndex, int frames);

class KnobLookAndFeel : public ZKLookAndFeel
{
public:
    KnobLookAndFeel(juce::Image strip, int frames);
    ~KnobLookAndFeel() override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider&) override;

    juce::Image strip;
    juce::Image pointerPicture;
    juce::Image highlight;
    int frames;
    juce::AffineTransform pointerTransform;

    // The frame a position shows (before clamping into the strip).
    int frameFor(float sliderPos) const noexcept;
};

class KnobSnapLookAndFeel : public ZKLookAndFeel
{
public:
    KnobSnapLookAndFeel(juce::Image strip, int steps, int frameOffset, int framesPerStep);
    ~KnobSnapLookAndFeel() override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider&) override;
    // A valid picture switches the pointer on and places it for the slider's size.
    void setAccessibility(juce::Image highlight, juce::Slider& slider);

    int frameFor(float sliderPos) const noexcept;

    juce::Image strip;
    juce::Image pointerPicture;
    juce::Image highlight;
    int steps;
    int frameOffset;
    int framesPerStep;
    int sourceX = 0;
    int frames = 128;
    juce::AffineTransform pointerTransform;
};

class SwitchLookAndFeel : public ZKLookAndFeel
{
public:
    explicit SwitchLookAndFeel(juce::Image picture);
    ~SwitchLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Image picture;
};

class StompLookAndFeel : public ZKLookAndFeel
{
public:
    explicit StompLookAndFeel(juce::Image picture);
    ~StompLookAndFeel() override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    juce::Image picture;
    juce::Rectangle<int> target;
};

class ThreeStageLookAndFeel : public ZKLookAndFeel
{
public:
    ThreeStageLookAndFeel(int stage, juce::Image first, juce::Image second, juce::Image third);
    ~ThreeStageLookAndFeel() override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    // The button is a slider underneath: its knob face stays hidden under the pictures.
    void drawRotarySlider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
    int stage = 0;
    juce::Image first, second, third;
};

class SliderVerticalLookAndFeel : public ZKLookAndFeel
{
public:
    explicit SliderVerticalLookAndFeel(juce::Image cap);
    ~SliderVerticalLookAndFeel() override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                                    juce::Slider&) override;
    juce::Image cap;
};
