#pragma once

// What the parameter-bound controls share: the MIDI-out mixin, the quick-help listener and
// the pages' slider listener.

#include <juce_gui_basics/juce_gui_basics.h>

// Makes a control addressable for MIDI output of its value. The MIDI-learn overlay writes
// paramId; the MIDI-out rule reads and writes lastSentValue. The control touches neither.
class ZKJuceWidget
{
public:
    juce::int32 lastSentValue = -1; // last 14-bit value sent, -1 = none yet
    juce::String paramId;           // empty = no MIDI for this control
};

// Told the quick-help topic of a control when the user touches it.
class ZKQuickHelpListener
{
public:
    virtual ~ZKQuickHelpListener() = default;
    virtual void topicChanged(int topic) = 0;
};

// The framework's slider listener plus the end of a long press.
class ZKJuceSliderListener : public juce::Slider::Listener
{
public:
    ~ZKJuceSliderListener() override = default;
    void sliderValueChanged(juce::Slider*) override {}
    void sliderDragStarted(juce::Slider*) override {}
    void sliderDragEnded(juce::Slider*) override {}
    virtual void sliderDragEndedLongPress(juce::Slider*) {}
};

inline void reportTopic(ZKQuickHelpListener* help, int topic)
{
    if (help != nullptr && topic != 0)
        help->topicChanged(topic);
}
