/*
 * Lays out the MIDI connection page and decides whether it lists input devices. The constructor
 * asks for the Standalone's device manager; if there is one, it is wrapped in a source owned by
 * the page and passed to useDeviceSource, which shows the list and moves the panic button. The
 * channel grids work directly on the engine's front, so this code just places and refreshes them.
 */
#include "SettingsPanelMIDI.h"

#include "BrevinaEditor.h"
#include "BrevinaProcessor.h"

// The Standalone holder's look-up. It answers only inside the Standalone, where the shared
// code runs with the wrapper type set; the flag that enables it is the Standalone target's.
#ifndef JucePlugin_Build_Standalone
#define JucePlugin_Build_Standalone 1
#endif
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace brevina
{
// The device list remembers its choice ("midiIn") in the processor's preferences.
struct SettingsPanelMIDI::Preferences : ZKPortPreferences
{
    // Keeps a reference, so the processor's preferences must outlive this adapter.
    explicit Preferences(UserPreferences& p) : prefs(p) {}
    juce::String getPrefValue(const juce::String& key) override { return prefs.getValue(key, ""); }
    void setPrefValue(const juce::String& key, const juce::String& value) override { prefs.setPrefValue(key, value); }
    UserPreferences& prefs;
};

namespace
{
// Null means "no device list": either another wrapper is running or the holder does not exist. The
// wrapper type is tested first, so a plug-in instance never asks for the holder.
juce::AudioDeviceManager* standaloneDeviceManager(BrevinaProcessor& p)
{
    if (p.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        if (auto* holder = juce::StandalonePluginHolder::getInstance())
            return &holder->deviceManager;
    return nullptr;
}
} // namespace

SettingsPanelMIDI::SettingsPanelMIDI(BrevinaProcessor* p, BrevinaEditor* e)
    : processor(p), editor(e), inputGrid(&p->engine().front(), midiInputChannel),
      outputGrid(&p->engine().front(), midiOutputChannel),
      inputDevices(&p->engine().front(), nullptr, midiInputPort), panicButton("Panic", this, &buttonLook),
      preferences(std::make_unique<Preferences>(p->preferencesFile()))
{
    settings::styleTitle(title, "midiTitle", "MIDI Connection");
    settings::styleText(inputLabel, "midiInChannelLabel", "Input Channel");
    settings::styleText(outputLabel, "midiOutChannelLabel", "Output Channel");
    settings::styleText(inputDeviceLabel, "midiInDeviceLabel", "Input Device");
    // Set before a device source can be attached below, so the list has its preferences from the
    // start.
    inputDevices.preferences = preferences.get();
    for (juce::Component* c : std::initializer_list<juce::Component*> { &title, &inputLabel, &inputGrid, &outputLabel, &outputGrid })
        addAndMakeVisible(c);
    // Added hidden; useDeviceSource makes the label and the list visible together.
    addChildComponent(inputDeviceLabel);
    addChildComponent(inputDevices);
    addAndMakeVisible(panicButton);

    if (auto* manager = standaloneDeviceManager(*p))
    {
        ownSource = std::make_unique<ZKAudioDeviceManagerSource>(*manager);
        useDeviceSource(ownSource.get());
    }
}

SettingsPanelMIDI::~SettingsPanelMIDI()
{
    // The list holds a raw pointer to the source, and ownSource is destroyed before the list
    // because it is declared later. Detaching first keeps that pointer from dangling.
    inputDevices.setDeviceSource(nullptr);
    panicButton.setLookAndFeel(nullptr);
}

// The page does not take ownership here: the source must live until another one, or null, is
// passed in. The closing resized() is called by hand because the page's size has not changed, yet
// the panic button's position depends on the source.
void SettingsPanelMIDI::useDeviceSource(ZKDeviceSource* source)
{
    devices = source;
    inputDevices.setDeviceSource(source);
    inputDeviceLabel.setVisible(source != nullptr);
    inputDevices.setVisible(source != nullptr);
    resized();
}

void SettingsPanelMIDI::resized()
{
    title.setBounds(26, 28, 345, 42);
    inputLabel.setBounds(26, 96, 345, 42);
    inputGrid.setBounds(26, 138, 345, 252);
    outputLabel.setBounds(26, 398, 345, 42);
    outputGrid.setBounds(26, 440, 345, 210);
    inputDeviceLabel.setBounds(26, 658, 345, 42);
    inputDevices.setBounds(26, 700, 345, 336);
    // With devices the list ends at 700 + 336 = 1036 and the button follows at 1060; without them
    // the output grid ends at 440 + 210 = 650 and the button moves up to 708.
    panicButton.setBounds(26, devices != nullptr ? 1060 : 708, 345, 42);
}

void SettingsPanelMIDI::buttonClicked(juce::Button* b)
{
    // Posted as a message, so the editor handles it later on the message thread and not inside
    // this click.
    if (b == &panicButton && editor != nullptr)
        editor->postCommandMessage(BrevinaEditor::ALL_NOTES_OFF);
}

void SettingsPanelMIDI::update()
{
    inputGrid.update();
    outputGrid.update();
    inputDevices.update();
}
} // namespace brevina
