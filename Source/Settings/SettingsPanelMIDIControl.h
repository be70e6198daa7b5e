#pragma once

// Tab 4, "MIDI Control": the pitch-bend range and whether presets bring their own, the five
// MIDI output switches, the controller map switches and the map commands. Each change goes
// to the engine at once and into the preferences, from which the processor restores it at
// start-up. Nothing here is undoable.
//
// No format here carries a MIDI output, so the five send switches only persist.

#include "SettingsPageParts.h"
#include "ZKJuceButtons.h"
#include "ZKJuceComboBox.h"

#include <array>

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;

class SettingsPanelMIDIControl : public juce::Component, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    SettingsPanelMIDIControl(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanelMIDIControl() override;

    void visibilityChanged() override { update(); }
    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    // Reads the engine back into the controls without notification (only while visible).
    void update();

    // The range items: text and id; "Off" (-1) sets 0.
    static constexpr std::array<int, 10> rangeIds { -1, 2, 3, 4, 5, 7, 12, 24, 48, 96 };

    BrevinaProcessor* processor;
    BrevinaEditor* editor;

    settings::ToggleLook toggleLook;
    SettingsLookAndFeel buttonLook;
    PopupComboBoxLookAndFeel comboLook;

    juce::Label title, pitchBendTitle, rangeLabel;
    ZKJuceComboBox rangeCombo;
    juce::Label bendPresetLabel;
    ZKJuceButtonToggleSwipe bendPresetToggle { juce::Image(), this };
    juce::Label outputTitle;
    juce::Label notesLabel;
    ZKJuceButtonToggleSwipe notesToggle { juce::Image(), this };
    juce::Label polyPressureLabel;
    ZKJuceButtonToggleSwipe polyPressureToggle { juce::Image(), this };
    juce::Label channelPressureLabel;
    ZKJuceButtonToggleSwipe channelPressureToggle { juce::Image(), this };
    juce::Label velocityLabel;
    ZKJuceButtonToggleSwipe velocityToggle { juce::Image(), this };
    juce::Label controlsLabel;
    ZKJuceButtonToggleSwipe controlsToggle { juce::Image(), this };
    juce::Label ccMapLabel;
    ZKJuceButtonToggleSwipe ccMapToggle { juce::Image(), this };
    juce::Label mapPresetLabel;
    ZKJuceButtonToggleSwipe mapPresetToggle { juce::Image(), this };
    juce::Label mappingTitle;
    ZKJuceButtonText mapButton { "Map MIDI", this, &buttonLook };
    ZKJuceButtonText exportButton { "Export Map", this, &buttonLook };
    ZKJuceButtonText importButton { "Import Map", this, &buttonLook };

private:
    std::array<ZKJuceButtonToggleSwipe*, 8> toggles();
};
} // namespace brevina
