/*
 * Shows the engine's MIDI channels and the host's devices as rows of toggles and turns a click
 * into a stored setting. A grid click lights one toggle, writes the channel and MPE zone into the
 * engine's atomics and saves the settings; update() goes the other way, from engine to toggles. A
 * port list stays empty until setDeviceSource() runs populate(), which also applies the remembered
 * MIDI port to the devices, and update() refills it when the number of devices changes. Toggle
 * states are set without notification throughout, so a refresh never acts as a click.
 */
#include "ZKJuceSelection.h"

#include "ZKLookAndFeel.h"

#include "front/Midi.h"
#include "front/SoundDevice.h"
#include "front/Sugar.h"
#include "graph/Graph.h"

ZKJuceSelectionGrid::ZKJuceSelectionGrid() { setLookAndFeel(&look); }

ZKJuceSelectionGrid::~ZKJuceSelectionGrid()
{
    // The toggles must go while the look they draw with still exists: as a member declared after
    // them, the look would otherwise be destroyed first.
    toggles.clear();
    setLookAndFeel(nullptr);
}

juce::TextButton* ZKJuceSelectionGrid::addToggle(const juce::String& text, const juce::String& id)
{
    auto* t = toggles.add(new juce::TextButton(text));
    t->setComponentID(id);
    // A click does not flip the state by itself; buttonClicked() decides which toggle is lit.
    t->setClickingTogglesState(false);
    t->setWantsKeyboardFocus(false);
    t->addListener(this);
    addAndMakeVisible(t);
    return t;
}

void ZKJuceSelectionGrid::buttonClicked(juce::Button* clicked)
{
    // All are cleared first, the clicked one included, and then it is lit, so a click on the
    // chosen toggle leaves it chosen.
    for (auto* t : toggles)
        t->setToggleState(false, juce::dontSendNotification);
    clicked->setToggleState(true, juce::dontSendNotification);
}

void ZKJuceSelectionGrid::paint(juce::Graphics& g)
{
    g.setColour(ZKLookAndFeel::MENU_HIGHLIGHT);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
}

// Four toggles to a row, 42 units high, except the full-width labels. The input grid puts Omni in
// row 0, channels 1 to 16 in rows 1 to 4 and MPE in row 5, so it needs a height of 252; the output
// grid has no Omni row and needs 210.
void ZKJuceSelectionGrid::resized()
{
    const int W = getWidth();
    int r = 0, c = 0;
    for (auto* t : toggles)
    {
        const juce::String text = t->getButtonText();
        const bool fullRow = (fullRowLabel1.isNotEmpty() && text.equalsIgnoreCase(fullRowLabel1))
                             || (fullRowLabel2.isNotEmpty() && text.equalsIgnoreCase(fullRowLabel2));
        if (fullRow)
        {
            // A partly filled row is closed first, or the full-width toggle would cover it.
            if (c != 0)
            {
                c = 0;
                ++r;
            }
            t->setBounds(0, 42 * r, W, 42);
            ++r;
            continue;
        }
        // Multiplying before dividing keeps the columns spread over the width: at W = 210 they
        // start at 0, 52, 105 and 157, each 52 wide.
        t->setBounds(W * c / 4, 42 * r, W / 4, 42);
        if (++c == 4)
        {
            c = 0;
            ++r;
        }
    }
}

// ---------------------------------------------------------------------------------------------

ZKJuceMidiChannelGrid::ZKJuceMidiChannelGrid(zelk::Sugar* e, ZKSelectionGridOption o) : engine(e), option(o)
{
    // The id is the channel value to store. The order matters as well, because update() finds a
    // toggle by its index: the index equals the channel for inputs and the channel minus one for
    // outputs.
    if (option == midiInputChannel)
    {
        addToggle("Omni", "0");
        for (int i = 1; i <= 16; ++i)
            addToggle(juce::String(i), juce::String(i));
        addToggle("MPE", "17");
        fullRowLabel1 = "Omni";
        fullRowLabel2 = "MPE";
    }
    else if (option == midiOutputChannel)
    {
        for (int i = 1; i <= 16; ++i)
            addToggle(juce::String(i), juce::String(i));
        addToggle("MPE", "17");
        fullRowLabel1 = "MPE";
    }
    update();
}

void ZKJuceMidiChannelGrid::buttonClicked(juce::Button* clicked)
{
    // The highlight moves even without an engine; nothing is stored then.
    ZKJuceSelectionGrid::buttonClicked(clicked);
    if (engine == nullptr || engine->midi == nullptr || clicked->getComponentID().isEmpty())
        return;
    auto& midi = *engine->midi;
    const int v = clicked->getComponentID().getIntValue();
    constexpr auto relaxed = std::memory_order_relaxed;
    if (option == midiInputChannel)
    {
        const int channel = juce::jlimit(0, 17, v);
        const bool mpe = channel == 17;
        // The zone and the per-note range first, the channel last: the audio thread reads
        // the channel and then the zone.
        midi.inputZone.store(mpe ? 0 : -1, relaxed);
        // MPE takes zone 0 with 15 member channels, which leaves one of the 16 as the master. Any
        // other choice resets zone, members and bend range to -1, 0 and 0.
        midi.inputMemberCount.store(mpe ? 15 : 0, relaxed);
        if (engine->graph != nullptr)
            engine->graph->perNoteBendRange.store(mpe ? 48.0f : 0.0f, relaxed);
        midi.inputChannel.store(channel, relaxed);
        if (engine->soundDevice != nullptr)
            engine->soundDevice->notifyMIDIInputSettingsChanged(3);
    }
    else if (option == midiOutputChannel)
    {
        // Outputs have no Omni, so the lowest channel is 1 here and not 0.
        const int channel = juce::jlimit(1, 17, v);
        if (channel == 17)
        {
            // On entering MPE the zone, member count and channel are all in place before the
            // announcement goes out.
            midi.outputZone.store(0, relaxed);
            midi.outputMemberCount.store(15, relaxed);
            midi.outputChannel.store(channel, relaxed);
            midi.sendOutputMCM();
        }
        else
        {
            // Leaving MPE: the channel first, so the announcement is the one that switches
            // MPE off, then the zone goes.
            midi.outputChannel.store(channel, relaxed);
            midi.sendOutputMCM();
            midi.outputZone.store(-1, relaxed);
            midi.outputMemberCount.store(0, relaxed);
        }
    }
    if (engine->graph != nullptr)
        engine->graph->saveSettings();
}

void ZKJuceMidiChannelGrid::update()
{
    // -1 matches no index, so without an engine no toggle is lit. Output channel 17 gives 16, the
    // MPE toggle behind the sixteen channels.
    int n = -1;
    if (engine != nullptr && engine->midi != nullptr)
        n = option == midiInputChannel ? engine->midi->inputChannel.load() : engine->midi->outputChannel.load() - 1;
    for (int i = 0; i < toggles.size(); ++i)
        toggles[i]->setToggleState(i == n, juce::dontSendNotification);
}

// ---------------------------------------------------------------------------------------------

juce::StringArray ZKAudioDeviceManagerSource::audioOutputNames()
{
    juce::StringArray names;
    for (auto* type : manager.getAvailableDeviceTypes())
    {
        // JUCE wants a device type scanned before it is asked for names, so each call is a fresh
        // scan. The argument false asks for outputs.
        type->scanForDevices();
        names.addArray(type->getDeviceNames(false));
    }
    return names;
}

void ZKAudioDeviceManagerSource::setAudioOutput(const juce::String& name)
{
    // Starting from the present setup changes the output alone and keeps the input, sample rate
    // and buffer size. The true below marks the device as the user's explicit choice, which the
    // manager then includes in its saved state.
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = name;
    manager.setAudioDeviceSetup(setup, true);
}

ZKJuceSelectionList::ZKJuceSelectionList()
{
    listLook.setColour(juce::TextButton::textColourOnId, ZKLookAndFeel::FOREGROUND.withAlpha(static_cast<juce::uint8>(0x80)));
    listLook.setColour(juce::TextButton::textColourOffId, ZKLookAndFeel::FOREGROUND);
    setLookAndFeel(&listLook);
    content.setLookAndFeel(&contentLook);
    // The false keeps ownership here: content is a member, and the viewport must not delete it.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
}

ZKJuceSelectionList::~ZKJuceSelectionList()
{
    // Content leaves the viewport and the toggles go while their parent and its look still exist;
    // the looks are detached last, before they are destroyed as members.
    viewport.setViewedComponent(nullptr, false);
    toggles.clear();
    content.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

void ZKJuceSelectionList::paint(juce::Graphics& g)
{
    g.setColour(ZKLookAndFeel::MENU_BACKGROUND);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
}

void ZKJuceSelectionList::resized()
{
    const int W = getWidth();
    for (int i = 0; i < toggles.size(); ++i)
        toggles[i]->setBounds(0, 42 * i, W, 42);
    // Content is as tall as its rows and the viewport as tall as the list, so ten devices give 420
    // units to scroll through in a shorter list.
    content.setBounds(0, 0, W, 42 * toggles.size());
    viewport.setBounds(0, 0, W, getHeight());
}

// ---------------------------------------------------------------------------------------------

ZKJuceMidiPortList::ZKJuceMidiPortList(zelk::Sugar* e, ZKPortPreferences* p, ZKSelectionListOption o)
    : engine(e), preferences(p), option(o)
{
}

ZKJuceMidiPortList::~ZKJuceMidiPortList() { clearToggles(); }

// The source is not owned and must outlive its use here. Null empties the list, since populate()
// then returns at once.
void ZKJuceMidiPortList::setDeviceSource(ZKDeviceSource* source)
{
    devices = source;
    clearToggles();
    populate();
}

juce::TextButton* ZKJuceMidiPortList::addToggle(const juce::String& text, const juce::String& id)
{
    auto* t = toggles.add(new juce::TextButton(text));
    t->setComponentID(id);
    t->setWantsKeyboardFocus(false);
    t->addListener(this);
    content.addAndMakeVisible(t);
    return t;
}

void ZKJuceMidiPortList::clearToggles()
{
    // The toggles are taken out of content before they are deleted.
    content.removeAllChildren();
    toggles.clear();
}

namespace
{
// True for a port named like the engine's own MIDI input or output, ignoring case. Both names are
// checked whichever list is being filled; without an engine no port counts as its own.
bool isOwnPort(zelk::Sugar* engine, const juce::String& name)
{
    if (engine == nullptr || engine->midi == nullptr)
        return false;
    return name.equalsIgnoreCase(juce::String(engine->midi->outputPortName))
           || name.equalsIgnoreCase(juce::String(engine->midi->inputPortName));
}
} // namespace

void ZKJuceMidiPortList::populate()
{
    if (devices == nullptr)
        return;
    // These keys must match the ones buttonClicked() writes, or a choice would not be found again.
    const juce::String key = option == midiOutputPort ? "midiOut" : option == midiInputPort ? "midiIn" : "audioOut";
    const juce::String chosen = preferences != nullptr ? preferences->getPrefValue(key) : juce::String();
    if (option == midiOutputPort || option == midiInputPort)
    {
        const bool outputs = option == midiOutputPort;
        const auto list = outputs ? devices->midiOutputs() : devices->midiInputs();
        // With a remembered input the list decides; without one the inputs the wrapper
        // restored stay as they are and the list shows them.
        if (!outputs && chosen.isNotEmpty())
            for (const auto& d : list)
                devices->setMidiInputEnabled(d.identifier, false);
        for (const auto& d : list)
        {
            if (isOwnPort(engine, d.name))
                continue;
            auto* t = addToggle(d.name, d.identifier);
            // Ports are remembered by name but addressed by identifier. If the remembered input is
            // absent, all inputs stay disabled and none is lit until a later refill finds it.
            if (chosen.isNotEmpty() && d.name.equalsIgnoreCase(chosen))
            {
                t->setToggleState(true, juce::dontSendNotification);
                if (outputs)
                    devices->setDefaultMidiOutput(d.identifier);
                else
                    devices->setMidiInputEnabled(d.identifier, true);
            }
            else if (!outputs && chosen.isEmpty() && devices->isMidiInputEnabled(d.identifier))
                t->setToggleState(true, juce::dontSendNotification);
        }
        // The whole list is counted, hidden own ports included, because countPresent() counts the
        // same way; counting toggles would make update() rebuild on every call.
        deviceCount = list.size();
    }
    else
    {
        const auto names = devices->audioOutputNames();
        // The lit entry follows the output in use, not the remembered name.
        const juce::String current = devices->currentAudioOutput();
        for (const auto& name : names)
            addToggle(name, name)->setToggleState(name.equalsIgnoreCase(current), juce::dontSendNotification);
        deviceCount = names.size();
    }
    // Adding toggles does not resize the list, so the layout has to be run by hand.
    resized();
}

// Needs a device source; update() checks for one before calling.
int ZKJuceMidiPortList::countPresent()
{
    if (option == midiOutputPort)
        return devices->midiOutputs().size();
    if (option == midiInputPort)
        return devices->midiInputs().size();
    return devices->audioOutputNames().size();
}

void ZKJuceMidiPortList::update()
{
    if (devices == nullptr)
        return;
    if (countPresent() != deviceCount)
    {
        clearToggles();
        populate();
    }
}

void ZKJuceMidiPortList::buttonClicked(juce::Button* clicked)
{
    if (devices == nullptr)
        return;
    // Read before the loop clears every toggle. The click itself has not changed the state, so
    // this is what the user saw.
    const bool wasOn = clicked->getToggleState();
    for (auto* t : toggles)
    {
        t->setToggleState(false, juce::dontSendNotification);
        // Only one input stays enabled by choice, so every listed one is switched off before the
        // clicked one may be switched on.
        if (option == midiInputPort)
            devices->setMidiInputEnabled(t->getComponentID(), false);
    }
    // A lit MIDI port is switched off by clicking it again, while an audio output stays lit.
    clicked->setToggleState(!wasOn || option == audioOutputDevice, juce::dontSendNotification);
    const juce::String id = clicked->getComponentID(), name = clicked->getButtonText();
    auto remember = [this](const char* key, const juce::String& value) {
        if (preferences != nullptr)
            preferences->setPrefValue(key, value);
    };
    if (option == midiOutputPort)
    {
        // An empty identifier stands for no output, and the empty name stored below makes
        // populate() treat the port as not chosen.
        devices->setDefaultMidiOutput(wasOn ? juce::String() : id);
        remember("midiOut", wasOn ? juce::String() : name);
    }
    else if (option == midiInputPort)
    {
        devices->setMidiInputEnabled(id, !wasOn);
        remember("midiIn", wasOn ? juce::String() : name);
    }
    else
    {
        devices->setAudioOutput(name);
        remember("audioOut", wasOn ? juce::String() : name);
    }
}
