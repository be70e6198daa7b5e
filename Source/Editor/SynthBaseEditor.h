#pragma once

// The editor base: the seven dialogs, the shared default look, the preset and processor
// listener registrations, parameter attachments and the MIDI echo of control moves.

#include "PluginPresetManager.h"
#include "ZKJuceMidiLearn.h"
#include "ZKJucePopups.h"
#include "ZKJuceWidget.h"
#include "ZKLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace brevina
{
class SynthBaseProcessor;

class SynthBaseEditor : public juce::AudioProcessorEditor,
                        public PresetChangeListener,
                        public PresetModifyListener,
                        public juce::Button::Listener,
                        public juce::Slider::Listener,
                        public juce::AudioProcessorListener
{
public:
    // The dialogs reach the preset library through dialogOwner, which the product editor makes.
    SynthBaseEditor(SynthBaseProcessor& processor, PluginPresetManager& presets,
                    std::unique_ptr<PresetDialogOwner> dialogOwner);
    ~SynthBaseEditor() override;

    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    void activePresetChanged(const juce::String&) override;
    void activePresetModified(const juce::String&) override;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    virtual juce::String getManualURL();
    virtual juce::String getSupportURL();
    virtual void checkReview() {}
    void paint(juce::Graphics&) override;
    void resized() override {}

    std::unique_ptr<juce::SliderParameterAttachment> createSliderAttachment(const juce::String& paramId, juce::Slider& slider);
    std::unique_ptr<juce::ButtonParameterAttachment> createButtonAttachment(const juce::String& paramId, juce::Button& button);
    void sendMidiForWidget(ZKJuceWidget* widget);

    // Whether the command line asks for the self-tests (never inside a host).
    static bool testsRequested(const juce::String& commandLine);

    // Built before the dialogs, which keep a pointer to it, and destroyed after them.
    std::unique_ptr<PresetDialogOwner> dialogOwner;
    ZKJucePopupNewTag newTagDialog;
    ZKJucePopupSaveAs saveAsDialog;
    ZKJucePopupOverwrite overwriteDialog;
    ZKJucePopupDelete deleteDialog;
    ZKJucePopupRename renameDialog;
    ZKJucePopupAlert alertDialog;
    ZKJucePopupMidiLearn midiLearnDialog;
    SynthBaseProcessor& baseProcessor;
    PluginPresetManager& presetManager;
    // One look for every open editor; the last holder resets the desktop default before it goes.
    ZKDefaultLook defaultLook;
    bool testRunScheduled = false;
};
} // namespace brevina
