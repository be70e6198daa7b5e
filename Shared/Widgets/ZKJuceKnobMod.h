#pragma once

// The knob of a modulatable parameter: the inner film-strip knob plus, around it, one arc per
// source group spanning the summed modulation depth, a pointer at the live modulated
// position and a highlight while the knob can be picked as a destination. The pages call
// updateMod from their periodic update; the knob runs no timer.

#include "ZKJuceKnobs.h"

#include "modulation/ZKModProcessor.h"

struct ModGroupRange
{
    float low = 0.0f;
    float high = 0.0f;
    bool isEmpty() const noexcept { return low == 0.0f && high == 0.0f; }
};

class ZKJuceKnobMod : public juce::Component, public juce::Slider::Listener, public juce::Timer
{
public:
    ZKJuceKnobMod(juce::Image strip, juce::NormalisableRange<double> range, ZKJuceSliderListener* listener, zelk::ZKModProcessor* mod);
    ZKJuceKnobMod(juce::Image strip, juce::NormalisableRange<double> range, ZKJuceSliderListener* listener,
                  ZKQuickHelpListener* help, int topic, zelk::ZKModProcessor* mod);
    ~ZKJuceKnobMod() override;

    // Rescans the route table for this destination; repaints while this or the last scan
    // found routes. Allocates nothing.
    void updateMod();

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override {}
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderValueChanged(juce::Slider*) override {}
    void timerCallback() override {}

    void drawArc(juce::Graphics&, juce::Colour, int ring, float low, float high);
    void drawVertical(juce::Graphics&, juce::Colour, int index, float low, float high);
    bool highlightCondition() const;

    ZKJuceKnob knob;
    ZKJuceSliderListener* listener;
    juce::int32 hasRoutes = 0;
    float liveOffset = 0.0f;
    ModGroupRange groups[4]; // global, envelope, LFO, CV
    ZKQuickHelpListener* help = nullptr;
    int topic = 0;
    zelk::ZKModProcessor* mod;
    juce::int32 modDestinationKey = -1;
    juce::int32 displayMode = 0; // 0 arcs, 1 vertical bars
    juce::Colour highlightColour { juce::Colours::white.withAlpha(static_cast<juce::uint8>(0xcc)) };
    juce::Rectangle<int> area;
    float startAngle = 0.62831855f, endAngle = 5.6548667f, span = 5.0265484f;
    float ringThickness = 4.0f, ringGap = 1.0f;
    float barTop = 0.09f, barBottom = 0.87f;
    bool outputDestination = false;
    juce::int32 modScaleKind = 0;

    // How many repaints updateMod has asked for (diagnostics and tests).
    int updateRepaints = 0;

    static const juce::Colour groupColours[4];

private:
    void clearResults() noexcept;
    void convertByScaleKind() noexcept;
    double knobProportion() const;
};
