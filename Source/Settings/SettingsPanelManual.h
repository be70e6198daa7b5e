#pragma once

// Tab 6, "Manual": the user manual in the browser (through the launcher: https only, no
// shell), the quick-help side panel, and the introduction from its first page.

#include "SettingsHooks.h"
#include "SettingsPageParts.h"
#include "ZKJuceButtons.h"

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;

class SettingsPanelManual : public juce::Component, public juce::Button::Listener
{
public:
    SettingsPanelManual(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanelManual() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override;

    BrevinaProcessor* processor;
    BrevinaEditor* editor;
    SettingsHooks* hooks = nullptr;

    SettingsLookAndFeel look;
    juce::Label title;
    ZKJuceButtonText manualButton { "Show User Manual", this, nullptr };
    ZKJuceButtonText quickHelpButton { "Show Quick Help", this, nullptr };
    ZKJuceButtonText introductionButton { "Show Introduction", this, nullptr };
};
} // namespace brevina
