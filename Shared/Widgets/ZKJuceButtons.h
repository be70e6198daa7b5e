#pragma once

// The button controls. None takes keyboard focus and none reacts to keys.

#include "ImageLookAndFeels.h"
#include "ToggleLookAndFeels.h"
#include "ZKJuceWidget.h"

// Image toggle that shows only whether it is pressed.
class ZKJuceButton : public juce::ToggleButton, public ZKJuceWidget
{
public:
    ZKJuceButton(juce::Image image, juce::Button::Listener* listener);
    ~ZKJuceButton() override;
    bool keyPressed(const juce::KeyPress&) override;

    juce::Button::Listener* listener;
    StompLookAndFeel look;
};

class ZKJuceButtonCheckbox : public juce::ToggleButton, public ZKJuceWidget
{
public:
    ZKJuceButtonCheckbox();
    ~ZKJuceButtonCheckbox() override;
    bool keyPressed(const juce::KeyPress&) override;

    juce::Button::Listener* listener = nullptr;
    ZKJuceButtonCheckboxLookAndFeel look;
};

class ZKJuceButtonText : public juce::TextButton
{
public:
    ZKJuceButtonText();
    ZKJuceButtonText(const juce::String& text, juce::Button::Listener* listener, juce::LookAndFeel* look);
    ~ZKJuceButtonText() override;
    bool keyPressed(const juce::KeyPress&) override;

    juce::Button::Listener* listener = nullptr;
};

// Image switch showing its toggle state; reports its quick-help topic on every press.
class ZKJuceButtonToggle : public juce::TextButton, public ZKJuceWidget
{
public:
    ZKJuceButtonToggle(juce::Image image, juce::Button::Listener* listener, ZKQuickHelpListener* help, int topic);
    ~ZKJuceButtonToggle() override;
    void mouseDown(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;

    juce::Button::Listener* listener;
    ZKQuickHelpListener* help;
    int topic;
    SwitchLookAndFeel look;
};

// A switch with an unread-count badge; its owner writes the count, then repaints.
class ZKJuceButtonNotification : public ZKJuceButtonToggle
{
public:
    ZKJuceButtonNotification(juce::Image image, juce::Button::Listener* listener);
    ~ZKJuceButtonNotification() override;
    void paint(juce::Graphics&) override;

    juce::int32 count = 0;
    ZKLookAndFeel badgeLook;
};

// Image switch that also follows a sideways swipe of more than 10 units.
class ZKJuceButtonToggleSwipe : public juce::TextButton, public ZKJuceWidget
{
public:
    ZKJuceButtonToggleSwipe(juce::Image image, juce::Button::Listener* listener);
    ~ZKJuceButtonToggleSwipe() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;

    juce::Button::Listener* listener;
    SwitchLookAndFeel look;
    bool swiped = false;
};
