#pragma once

// Tab 2, "Configuration": silent preset changes (an engine switch), the knobs' position
// highlight and double-click reset to the stored value (editor options), each kept in the
// preferences. Nothing here is undoable. The Standalone window has its own audio settings,
// so this page shows no audio section in any format.

#include "SettingsPageParts.h"
#include "ZKJuceButtons.h"

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;

class SettingsPanelConfig : public juce::Component, public juce::Button::Listener
{
public:
    SettingsPanelConfig(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanelConfig() override;

    void resized() override;
    void paint(juce::Graphics&) override {}
    void buttonClicked(juce::Button*) override;
    void visibilityChanged() override { update(); }
    // Reads the three states back without notification (only while visible).
    void update();

    BrevinaProcessor* processor;
    BrevinaEditor* editor;

    juce::Label title;
    juce::Label silentLabel;
    ZKJuceButtonToggleSwipe silentToggle { juce::Image(), this };
    juce::Label highlightLabel;
    ZKJuceButtonToggleSwipe highlightToggle { juce::Image(), this };
    juce::Label resetLabel;
    ZKJuceButtonToggleSwipe resetToggle { juce::Image(), this };
    settings::ToggleLook toggleLook;
};
} // namespace brevina
