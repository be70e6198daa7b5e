/*
 * Two abstract bases own the toggles, lay them out and draw the background, while their subclasses
 * fill them and act on clicks. The channel grid is filled at construction and talks to the engine
 * directly. The port list works through a ZKDeviceSource handed over later and does nothing
 * without one. In both, update() brings the toggles back in line with the engine or the devices.
 */
#pragma once

// Radio-style choosers of the MIDI Connection page: a grid of text toggles for the engine's
// MIDI input and output channels, and scrolling lists of devices. The lists read and change
// devices through a small interface (a stand-alone host hands one over its device manager;
// plug-ins hand none) and remember the choice through a small preferences interface.

#include "MenuLookAndFeels.h"
#include "ToggleLookAndFeels.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace zelk
{
class Sugar;
}

// Lights one toggle at a time. A subclass adds its toggles with addToggle() and extends
// buttonClicked(), calling this version to move the highlight.
class ZKJuceSelectionGrid : public juce::Component, public juce::Button::Listener
{
public:
    ZKJuceSelectionGrid();
    ~ZKJuceSelectionGrid() override;
    virtual void update() = 0;
    void buttonClicked(juce::Button*) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Owns the buttons; their order here is also the order of the layout.
    juce::OwnedArray<juce::TextButton> toggles;
    SelectionToggleLookAndFeel look;
    // Button texts that get a row of their own, compared without case. An empty label matches
    // nothing.
    juce::String fullRowLabel1, fullRowLabel2;

protected:
    // The returned button belongs to toggles and must not be deleted by the caller.
    juce::TextButton* addToggle(const juce::String& text, const juce::String& id);
};

enum ZKSelectionGridOption
{
    midiInputChannel = 1,
    midiOutputChannel = 2
};

// Channel values run from 0 for Omni over 1 to 16 up to 17 for MPE; Omni exists for inputs only.
class ZKJuceMidiChannelGrid : public ZKJuceSelectionGrid
{
public:
    ZKJuceMidiChannelGrid(zelk::Sugar* engine, ZKSelectionGridOption option);
    void update() override;
    void buttonClicked(juce::Button*) override;

    // Not owned and may be null: the grid then shows its toggles with none lit at first and stores
    // nothing.
    zelk::Sugar* engine;
    ZKSelectionGridOption option;
};

// The devices a port list shows and changes.
class ZKDeviceSource
{
public:
    virtual ~ZKDeviceSource() = default;
    virtual juce::Array<juce::MidiDeviceInfo> midiOutputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> midiInputs() = 0;
    // The port list passes an empty identifier to clear the default output.
    virtual void setDefaultMidiOutput(const juce::String& identifier) = 0;
    virtual void setMidiInputEnabled(const juce::String& identifier, bool enabled) = 0;
    virtual bool isMidiInputEnabled(const juce::String& identifier) = 0;
    // Audio outputs are known by name alone, so the name also serves as the toggle's id.
    virtual juce::StringArray audioOutputNames() = 0;
    virtual juce::String currentAudioOutput() = 0;
    virtual void setAudioOutput(const juce::String& name) = 0;
};

// The stand-alone wrapper's device manager as a device source.
class ZKAudioDeviceManagerSource : public ZKDeviceSource
{
public:
    // Keeps a reference, so the manager must outlive this source.
    explicit ZKAudioDeviceManagerSource(juce::AudioDeviceManager& manager) : manager(manager) {}
    juce::Array<juce::MidiDeviceInfo> midiOutputs() override { return juce::MidiOutput::getAvailableDevices(); }
    juce::Array<juce::MidiDeviceInfo> midiInputs() override { return juce::MidiInput::getAvailableDevices(); }
    void setDefaultMidiOutput(const juce::String& identifier) override { manager.setDefaultMidiOutputDevice(identifier); }
    void setMidiInputEnabled(const juce::String& identifier, bool enabled) override
    {
        manager.setMidiInputDeviceEnabled(identifier, enabled);
    }
    bool isMidiInputEnabled(const juce::String& identifier) override { return manager.isMidiInputDeviceEnabled(identifier); }
    juce::StringArray audioOutputNames() override;
    juce::String currentAudioOutput() override { return manager.getAudioDeviceSetup().outputDeviceName; }
    void setAudioOutput(const juce::String& name) override;

private:
    juce::AudioDeviceManager& manager;
};

// Where the lists keep "audioOut", "midiIn" and "midiOut".
class ZKPortPreferences
{
public:
    virtual ~ZKPortPreferences() = default;
    // An empty value is read as no remembered choice.
    virtual juce::String getPrefValue(const juce::String& key) = 0;
    virtual void setPrefValue(const juce::String& key, const juce::String& value) = 0;
};

// The toggles are children of content, which scrolls inside viewport. Unlike the grid, this base
// leaves clicks entirely to the subclass.
class ZKJuceSelectionList : public juce::Component, public juce::Button::Listener
{
public:
    ZKJuceSelectionList();
    ~ZKJuceSelectionList() override;
    // Adds toggles without removing old ones, so the list has to be cleared before a refill.
    virtual void populate() = 0;
    virtual void update() = 0;
    void buttonClicked(juce::Button*) override {}
    void paint(juce::Graphics&) override;
    void resized() override;

    juce::OwnedArray<juce::TextButton> toggles;
    PresetsMenuLookAndFeel listLook;
    SettingToggleLookAndFeel contentLook;
    // Declared before viewport and so destroyed after it; the viewport only refers to it.
    juce::Component content;
    juce::Viewport viewport;
    // Number of devices found at the last fill, which can exceed the number of toggles because the
    // engine's own ports are left out.
    int deviceCount = 0;
};

enum ZKSelectionListOption
{
    audioOutputDevice = 1,
    midiInputPort = 2,
    midiOutputPort = 3
};

class ZKJuceMidiPortList : public ZKJuceSelectionList
{
public:
    ZKJuceMidiPortList(zelk::Sugar* engine, ZKPortPreferences* preferences, ZKSelectionListOption option);
    ~ZKJuceMidiPortList() override;
    void setDeviceSource(ZKDeviceSource* source);
    void populate() override;
    void update() override;
    void buttonClicked(juce::Button*) override;

    zelk::Sugar* engine;
    // May be null: choices then take effect but are not remembered.
    ZKPortPreferences* preferences;
    ZKSelectionListOption option;
    // Null until setDeviceSource(); filling, updating and clicking all return early until then.
    ZKDeviceSource* devices = nullptr;

private:
    juce::TextButton* addToggle(const juce::String& text, const juce::String& id);
    void clearToggles();
    int countPresent();
};
