#pragma once

// Tab 3, "MIDI Connection": the engine's MIDI input and output channels as two channel
// grids, which write the engine themselves, and "Panic" (all notes off). In the Standalone
// the MIDI inputs of its device manager are listed as well, so that the choice agrees with
// the framework's own settings dialog; no format here has a MIDI output device, and Linux
// has no Bluetooth pairing dialog, so neither is offered.

#include "SettingsPageParts.h"
#include "ZKJuceButtons.h"
#include "ZKJuceSelection.h"

#include <memory>

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;

class SettingsPanelMIDI : public juce::Component, public juce::Button::Listener
{
public:
    SettingsPanelMIDI(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanelMIDI() override;

    void resized() override;
    void paint(juce::Graphics&) override {}
    void buttonClicked(juce::Button*) override;
    // The overlay's refresh while this page shows: both grids, then the device list.
    void update();

    // Shows the device list over a source (the Standalone's device manager; tests and the
    // screenshot tool hand in their own). Null goes back to the plug-in layout.
    void useDeviceSource(ZKDeviceSource* source);
    bool showsDevices() const { return devices != nullptr; }

    BrevinaProcessor* processor;
    BrevinaEditor* editor;

    juce::Label title;
    juce::Label inputLabel;
    ZKJuceMidiChannelGrid inputGrid;
    juce::Label outputLabel;
    ZKJuceMidiChannelGrid outputGrid;
    juce::Label inputDeviceLabel;
    ZKJuceMidiPortList inputDevices;
    SettingsLookAndFeel buttonLook; // before the button that holds it
    ZKJuceButtonText panicButton;

private:
    struct Preferences;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<ZKDeviceSource> ownSource;
    ZKDeviceSource* devices = nullptr;
};
} // namespace brevina
