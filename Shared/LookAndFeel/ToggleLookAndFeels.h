#pragma once

// Looks of toggles and selectable buttons: round checkbox, pill switch, tag chips, setting
// toggles, button groups, settings buttons, CV slot buttons and selection toggles.

#include "ZKLookAndFeel.h"

class ZKJuceButtonCheckboxLookAndFeel : public ZKLookAndFeel
{
public:
    ~ZKJuceButtonCheckboxLookAndFeel() override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
};

class SettingsToggleButtonLookAndFeel : public ZKLookAndFeel
{
public:
    SettingsToggleButtonLookAndFeel(juce::Colour offTrack, juce::Colour onTrack, juce::Colour knob);
    ~SettingsToggleButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    const juce::Colour offTrack, onTrack, knob;
};

class TagButtonLookAndFeel : public ZKLookAndFeel
{
public:
    ~TagButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

class SettingToggleLookAndFeel : public ZKLookAndFeel
{
public:
    ~SettingToggleLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

class ButtonGroupLookAndFeel : public ZKLookAndFeel
{
public:
    ~ButtonGroupLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

class SettingsLookAndFeel : public ZKLookAndFeel
{
public:
    ~SettingsLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

class CVButtonLookAndFeel : public ZKLookAndFeel
{
public:
    explicit CVButtonLookAndFeel(juce::Image icon);
    ~CVButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Image icon;
};

class SelectionToggleLookAndFeel : public ZKLookAndFeel
{
public:
    ~SelectionToggleLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
