#pragma once

// The settings overlay: a column of seven tabs on the right and, to its left, the page of
// the selected tab. The editor builds it once, shows and hides it with its settings toggle
// and asks it once a second (while shown) to refresh the pages that mirror engine or
// preference state.

#include "SettingsHooks.h"
#include "SettingsPanelAbout.h"
#include "SettingsPanelAdvanced.h"
#include "SettingsPanelConfig.h"
#include "SettingsPanelMIDI.h"
#include "SettingsPanelMIDIControl.h"
#include "SettingsPanelManual.h"
#include "SettingsPanelShare.h"

#include <array>

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;

class SettingsPanel : public juce::Component, public juce::Button::Listener
{
public:
    SettingsPanel(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanel() override;

    // Pages and tabs follow selectedTab, then the live pages refresh (only while visible).
    void update();
    void buttonClicked(juce::Button*) override;
    void visibilityChanged() override { update(); }
    void paint(juce::Graphics&) override;
    void resized() override;

    static constexpr int tabCount = 7;
    juce::Component* page(int tab);
    juce::Button* tab(int n) { return n >= 1 && n <= tabCount ? tabs[static_cast<size_t>(n - 1)] : nullptr; }

    // 0 none, 1 to 7 a tab; kept while the overlay is closed.
    int selectedTab = 0;
    // What the pages ask of other views; the editor connects it.
    SettingsHooks hooks;

    ZKJuceButtonText advancedTab { "Advanced", this, nullptr };
    ZKJuceButtonText configTab { "Configuration", this, nullptr };
    ZKJuceButtonText midiTab { "MIDI Connection", this, nullptr };
    ZKJuceButtonText midiControlTab { "MIDI Control", this, nullptr };
    ZKJuceButtonText shareTab { "Share", this, nullptr };
    ZKJuceButtonText manualTab { "Manual", this, nullptr };
    ZKJuceButtonText aboutTab { "About", this, nullptr };

    SettingsPanelAdvanced advanced;
    SettingsPanelConfig config;
    SettingsPanelMIDI midi;
    SettingsPanelMIDIControl midiControl;
    SettingsPanelShare share;
    SettingsPanelManual manual;
    SettingsPanelAbout about;

    SettingToggleLookAndFeel tabLook;

private:
    std::array<juce::Button*, tabCount> tabs;
};
} // namespace brevina
