#pragma once

// A three-position parameter edited as a button: every click advances to the next position
// and wraps; one named undo transaction per click. A slider underneath, so that it binds to
// its host parameter like a knob.

#include "ZKJuceButtons.h"

class ZKJuceButtonThreeStage : public juce::Slider, public juce::Slider::Listener, public ZKJuceWidget
{
public:
    ZKJuceButtonThreeStage(juce::Image stage0, juce::Image stage1, juce::Image stage2, juce::UndoManager* undo,
                           juce::Slider::Listener* sliderListener, juce::Button::Listener* buttonListener,
                           ZKQuickHelpListener* help, int topic);
    ~ZKJuceButtonThreeStage() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;
    void sliderValueChanged(juce::Slider*) override;

    int stage() const noexcept { return look.stage; }

    juce::NormalisableRange<double> cycleRange { 0.0, 2.0, 1.0, 1.0 };
    juce::UndoManager* undo;
    juce::Slider::Listener* sliderListener;
    juce::Button::Listener* buttonListener;
    ZKQuickHelpListener* help;
    int topic;
    ThreeStageLookAndFeel look;
    ZKJuceButton button;
};
