#pragma once

// Tab 7, "About": the product version and the maker's contact page (through the launcher).

#include "SettingsPageParts.h"
#include "ZKJuceButtons.h"

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;

class SettingsPanelAbout : public juce::Component, public juce::Button::Listener
{
public:
    SettingsPanelAbout(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanelAbout() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override;

    // "Version: " + the project version + the architecture of this build (" x64", " arm64").
    static juce::String versionText();

    BrevinaProcessor* processor;
    BrevinaEditor* editor;

    SettingsLookAndFeel look;
    juce::Label title;
    juce::Label versionLabel;
    ZKJuceButtonText contactButton { "Contact Us", this, nullptr };
};
} // namespace brevina
