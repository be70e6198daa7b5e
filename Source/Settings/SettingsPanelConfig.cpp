/*
 * Connects three on/off switches with the running program and the stored preferences. A click
 * passes through buttonClicked, which applies the new state at once and stores it as "1" or "0".
 * In the other direction, update() refills the switches when the page is shown, taking the silent
 * switch from the engine's front and the other two from the preferences.
 */
#include "SettingsPanelConfig.h"

#include "BrevinaEditor.h"
#include "BrevinaProcessor.h"

namespace brevina
{
SettingsPanelConfig::SettingsPanelConfig(BrevinaProcessor* p, BrevinaEditor* e) : processor(p), editor(e)
{
    settings::styleTitle(title, "configTitle", "Configuration");
    settings::styleText(silentLabel, "configSilent", "Silent Preset Changes");
    settings::styleText(highlightLabel, "configKnobPositionHighlight", "Knob Position Highlight");
    settings::styleText(resetLabel, "configknobResetUsePreset", "Reset Uses Stored Value");
    for (auto* t : { &silentToggle, &highlightToggle, &resetToggle })
        t->setLookAndFeel(&toggleLook);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &title, &silentLabel, &silentToggle, &highlightLabel,
                                                                        &highlightToggle, &resetLabel, &resetToggle })
        addAndMakeVisible(c);
}

SettingsPanelConfig::~SettingsPanelConfig()
{
    // toggleLook is declared after the toggles and so is destroyed before them; without this step
    // they would still point at a dead look while being torn down.
    for (auto* t : { &silentToggle, &highlightToggle, &resetToggle })
        t->setLookAndFeel(nullptr);
}

void SettingsPanelConfig::resized()
{
    const int w = getWidth();
    title.setBounds(26, 28, w, 42);
    settings::placeRow(silentLabel, silentToggle, w, 96);
    settings::placeRow(highlightLabel, highlightToggle, w, 146);
    settings::placeRow(resetLabel, resetToggle, w, 196);
}

void SettingsPanelConfig::buttonClicked(juce::Button* b)
{
    const bool s = b->getToggleState();
    const juce::String text = s ? "1" : "0";
    auto& prefs = processor->preferencesFile();
    if (b == &silentToggle)
    {
        auto& front = processor->engine().front();
        front.silentPresetChanges = s ? 1 : 0;
        // With no graph yet, the front's flag and the preference are still set; just the graph's
        // own saving is left out.
        if (front.graph != nullptr)
            front.graph->saveSettings();
        prefs.setPrefValue("silentPresetChanges", text);
    }
    else if (b == &highlightToggle)
    {
        // The highlight needs an open editor, and a panel pointer may be null, but the preference
        // is written in either case.
        if (editor != nullptr)
            for (LayerPanel* page : std::initializer_list<LayerPanel*> { editor->synth1Panel.get(), editor->synth2Panel.get(),
                                                                         editor->controllers1Panel.get(),
                                                                         editor->controllers2Panel.get(), editor->outputPanel.get() })
                if (page != nullptr)
                    page->setKnobPosHighlight(s);
        prefs.setPrefValue("knobPositionHighlight", text);
    }
    else if (b == &resetToggle)
    {
        // Stored before the editor is told, so that whatever it reads from the preferences during
        // updateKnobResetValues is already the new choice.
        prefs.setPrefValue("knobResetUsePreset", text);
        if (editor != nullptr)
            editor->updateKnobResetValues();
    }
}

void SettingsPanelConfig::update()
{
    // visibilityChanged also arrives when the page is hidden, and that call ends here.
    if (!isVisible())
        return;
    auto& prefs = processor->preferencesFile();
    silentToggle.setToggleState(processor->engine().front().silentPresetChanges != 0, juce::dontSendNotification);
    // A key that was never stored arrives as an empty string, which the settings helpers turn into
    // a state. Setting it without notification keeps buttonClicked from writing it straight back.
    highlightToggle.setToggleState(settings::knobHighlightOn(prefs.getValue("knobPositionHighlight", "")),
                                   juce::dontSendNotification);
    resetToggle.setToggleState(settings::storedInt(prefs.getValue("knobResetUsePreset", "")) != 0, juce::dontSendNotification);
}
} // namespace brevina
