#pragma once

// Tab 1, "Advanced": hold, default accent routing, glide on legato, duophonic play with its
// voice allocation, and the reference tuning. Every edit is a named transaction of the
// processor's undo manager, made of one of the nested actions below.
//
// The actions hold the processor and values only, never a page or a control: an undo may
// come after the editor closed. Each applies its change to the patch and the processor, then
// finds the Advanced page of the processor's active editor, if there is one, and puts its
// control in step without notification.

#include "SettingsPageParts.h"
#include "ValueSliderLookAndFeels.h"
#include "ZKJuceButtons.h"
#include "ZKJuceComboBox.h"
#include "ZKJuceDisplays.h"

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;

class SettingsPanelAdvanced : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener,
                              public juce::Slider::Listener
{
public:
    SettingsPanelAdvanced(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanelAdvanced() override;

    void visibilityChanged() override;
    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void sliderDragStarted(juce::Slider*) override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void comboBoxChanged(juce::ComboBox*) override;

    // Reads every setting back into the controls (only while visible).
    void syncState();

    // The Advanced page of the processor's active editor, or null.
    static SettingsPanelAdvanced* pageOf(BrevinaProcessor& processor);
    // "baseTuning" for a reference frequency: (69 - x) / 24 with x = 12 log2(440 / f) + 69
    // clamped to [0, 127], in single precision.
    static float baseTuningFor(float referenceHz);
    // The transaction name's number: general notation, at most six significant digits.
    static juce::String tuningText(double hz);

    enum class Switch
    {
        duophonic,
        hold,
        defaultAccent,
        glideOnLegato
    };

    // The four switches: the new state applied on perform, the old one on undo.
    class ToggleAction : public juce::UndoableAction
    {
    public:
        ToggleAction(BrevinaProcessor* p, Switch which, bool newState) : processor(p), target(which), state(newState) {}
        ~ToggleAction() override = default;
        bool perform() override;
        bool undo() override;

        BrevinaProcessor* processor;
        Switch target;
        bool state;

    private:
        void apply(bool on);
    };
    struct SetDuophonicAction : ToggleAction
    {
        SetDuophonicAction(BrevinaProcessor* p, bool s) : ToggleAction(p, Switch::duophonic, s) {}
    };
    struct SetHoldAction : ToggleAction
    {
        SetHoldAction(BrevinaProcessor* p, bool s) : ToggleAction(p, Switch::hold, s) {}
    };
    struct SetDefaultAccentAction : ToggleAction
    {
        SetDefaultAccentAction(BrevinaProcessor* p, bool s) : ToggleAction(p, Switch::defaultAccent, s) {}
    };
    struct SetGlideOnLegatoAction : ToggleAction
    {
        SetGlideOnLegatoAction(BrevinaProcessor* p, bool s) : ToggleAction(p, Switch::glideOnLegato, s) {}
    };

    class SetTuningAction : public juce::UndoableAction
    {
    public:
        SetTuningAction(BrevinaProcessor* p, float newHz, float oldHz) : processor(p), newValue(newHz), oldValue(oldHz) {}
        ~SetTuningAction() override = default;
        bool perform() override;
        bool undo() override;

        BrevinaProcessor* processor;
        float newValue, oldValue;
    };

    class SetVoiceAllocationModeAction : public juce::UndoableAction
    {
    public:
        SetVoiceAllocationModeAction(BrevinaProcessor* p, int newMode, int oldMode)
            : processor(p), newValue(newMode), oldValue(oldMode)
        {
        }
        ~SetVoiceAllocationModeAction() override = default;
        bool perform() override;
        bool undo() override;

        BrevinaProcessor* processor;
        int newValue, oldValue;
    };

    // Live writes (no undo) shared by the slider and the actions.
    static void applyTuning(BrevinaProcessor& processor, float referenceHz);
    static void applyDefaultAccent(BrevinaProcessor& processor, bool on);
    static void applyVoiceAllocationMode(BrevinaProcessor& processor, int mode);

    BrevinaProcessor* processor;
    BrevinaEditor* editor;

    juce::Label title;
    juce::Label accentLabel;
    ZKJuceButtonToggleSwipe accentToggle { juce::Image(), this };
    juce::Label holdLabel;
    juce::Label glideLabel;
    ZKJuceButtonToggleSwipe glideToggle { juce::Image(), this };
    ZKJuceButtonToggleSwipe holdToggle { juce::Image(), this };
    juce::Label tuningTitle;
    ZKJuceSliderFine tuningSlider;
    juce::Label duophonicTitle;
    juce::Label enabledLabel;
    ZKJuceButtonToggleSwipe duophonicToggle { juce::Image(), this };
    juce::Label modeLabel;
    ZKJuceComboBox modeCombo;

    settings::ToggleLook toggleLook;
    TuningSliderLookAndFeel sliderLook;
    PopupComboBoxLookAndFeel comboLook;

    bool fineStepActive = false;
    float tuningAtDragStart = 0.0f;

private:
    static bool fineModifiersDown();
    void applyFineStep();
    void perform(juce::UndoableAction* action, const juce::String& name);
};
} // namespace brevina
