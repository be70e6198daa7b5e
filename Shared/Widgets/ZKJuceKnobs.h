#pragma once

// Knobs drawn from film strips: the continuous knob of 128 frames and the stepped knob that
// shows one run of frames per position.

#include "ImageLookAndFeels.h"
#include "ZKJuceWidget.h"

class ZKJuceKnob : public juce::Slider, public ZKJuceWidget
{
public:
    ZKJuceKnob(juce::Image strip, juce::NormalisableRange<double> range, juce::Slider::Listener* listener);
    ~ZKJuceKnob() override;
    void paint(juce::Graphics&) override;
    // A valid picture switches the knob-position pointer on, a null one off.
    void setAccessibility(juce::Image highlight, juce::Slider& slider);

    juce::NormalisableRange<double> range;
    juce::Slider::Listener* listener;
    KnobLookAndFeel look;
};

// Drags and clicks start from the range's own proportion, so that a press without motion
// never moves the knob; the frame follows value / steps.
class ZKJuceKnobSnap : public juce::Slider, public ZKJuceWidget, public juce::Slider::Listener
{
public:
    ZKJuceKnobSnap(juce::Image strip, int steps, int frameOffset, int framesPerStep, juce::NormalisableRange<double> range,
                   juce::Slider::Listener* listener, ZKQuickHelpListener* help, int topic);
    ~ZKJuceKnobSnap() override;

    // The position the look draws: value / steps.
    double frameProportion(double value) const;
    int shownFrame() const;

    void paint(juce::Graphics&) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderValueChanged(juce::Slider*) override;

    juce::NormalisableRange<double> range;
    juce::Slider::Listener* listener;
    ZKQuickHelpListener* help;
    int topic;
    KnobSnapLookAndFeel look;
};
