// The MIDI Connection page: the channel grids on the engine, the Standalone's device list
// over a device source, and "Panic".

#include "SettingsFixture.h"

#include <cstdio>

namespace settingstest
{
namespace
{
// Finds a cell by its caption. The null result serves as a check of its own: the output grid is
// expected to have no "Omni" cell.
juce::TextButton* cell(ZKJuceMidiChannelGrid& grid, const juce::String& text)
{
    for (auto* t : grid.toggles)
        if (t->getButtonText() == text)
            return t;
    return nullptr;
}

// Lists the captions of the lit cells, so comparing with "5" shows both that channel 5 is on and
// that no other cell is.
juce::String onCells(ZKJuceMidiChannelGrid& grid)
{
    juce::StringArray on;
    for (auto* t : grid.toggles)
        if (t->getToggleState())
            on.add(t->getButtonText());
    return on.joinIntoString(",");
}

// A device manager stand-in with fixed inputs.
struct FakeDevices : ZKDeviceSource
{
    juce::Array<juce::MidiDeviceInfo> inputs;
    // Holds device identifiers, not names. The page works with both: it enables by identifier and
    // stores the name as the preference.
    juce::StringArray enabled;
    // Outputs and audio devices are left empty, since the tests using this source look at MIDI
    // inputs alone.
    juce::Array<juce::MidiDeviceInfo> midiOutputs() override { return {}; }
    juce::Array<juce::MidiDeviceInfo> midiInputs() override { return inputs; }
    void setDefaultMidiOutput(const juce::String&) override {}
    void setMidiInputEnabled(const juce::String& id, bool on) override
    {
        // Removing first keeps at most one entry per identifier, so enabling twice and disabling
        // once still leaves the device off.
        enabled.removeString(id);
        if (on)
            enabled.add(id);
    }
    bool isMidiInputEnabled(const juce::String& id) override { return enabled.contains(id); }
    juce::StringArray audioOutputNames() override { return {}; }
    juce::String currentAudioOutput() override { return {}; }
    void setAudioOutput(const juce::String&) override {}
};
} // namespace

TEST_F(SettingsTest, MidiConnectionLayoutInThePlugIn)
{
    open();
    auto& m = showTab(3).midi;
    EXPECT_FALSE(m.showsDevices());
    EXPECT_EQ(m.inputGrid.getBounds(), juce::Rectangle<int>(26, 138, 345, 252));
    EXPECT_EQ(m.outputGrid.getBounds(), juce::Rectangle<int>(26, 440, 345, 210));
    EXPECT_EQ(m.outputLabel.getBounds(), juce::Rectangle<int>(26, 398, 345, 42));
    EXPECT_EQ(m.panicButton.getBounds(), juce::Rectangle<int>(26, 708, 345, 42));
    EXPECT_TRUE(m.panicButton.isVisible());
    EXPECT_FALSE(m.inputDevices.isVisible());
    // The input grid has the 16 channels plus "Omni" and "MPE". The output grid has no "Omni",
    // which makes 17.
    EXPECT_EQ(m.inputGrid.toggles.size(), 18);
    EXPECT_EQ(m.outputGrid.toggles.size(), 17);
    EXPECT_EQ(cell(m.outputGrid, "Omni"), nullptr);
}

TEST_F(SettingsTest, ChannelGridsWriteAndShowTheEngine)
{
    open();
    auto& m = showTab(3).midi;
    auto& midi = *processor->engine().front().midi;
    midi.inputChannel.store(5);
    // Storing into the engine does not tell the grid anything. The overlay's update makes the
    // visible page read the channel again.
    overlay().update();
    EXPECT_EQ(onCells(m.inputGrid), "5");

    click(*cell(m.inputGrid, "MPE"));
    // The channel field holds more than channels: 0 is omni, 1 to 16 are channels and 17 is MPE.
    // Choosing MPE also sets the zone to 0.
    EXPECT_EQ(midi.inputChannel.load(), 17);
    EXPECT_EQ(midi.inputZone.load(), 0);
    click(*cell(m.inputGrid, "5"));
    EXPECT_EQ(midi.inputChannel.load(), 5);
    // Going back to a plain channel has to reset the zone to -1 as well, or the engine would keep
    // a zone next to channel 5.
    EXPECT_EQ(midi.inputZone.load(), -1);
    EXPECT_EQ(onCells(m.inputGrid), "5");
    click(*cell(m.inputGrid, "Omni"));
    EXPECT_EQ(midi.inputChannel.load(), 0);
    click(*cell(m.outputGrid, "MPE"));
    EXPECT_EQ(midi.outputChannel.load(), 17);
    EXPECT_EQ(onCells(m.outputGrid), "MPE");
}

TEST_F(SettingsTest, StandaloneLayoutListsTheInputsOfTheDeviceSource)
{
    open();
    auto& m = showTab(3).midi;
    FakeDevices devices;
    devices.inputs.add(juce::MidiDeviceInfo("Keys A", "id-a"));
    devices.inputs.add(juce::MidiDeviceInfo("Keys B", "id-b"));
    // Giving the page a source switches it to the Standalone layout. The device label starts 8
    // below the output grid (440 + 210 = 650), the list runs from 700 to 1036, and "Panic" moves
    // from 708 to 1060 to make room.
    m.useDeviceSource(&devices);
    EXPECT_TRUE(m.inputDevices.isVisible());
    EXPECT_EQ(m.inputDeviceLabel.getText(), "Input Device");
    EXPECT_EQ(m.inputDeviceLabel.getBounds(), juce::Rectangle<int>(26, 658, 345, 42));
    EXPECT_EQ(m.inputDevices.getBounds(), juce::Rectangle<int>(26, 700, 345, 336));
    EXPECT_EQ(m.panicButton.getBounds(), juce::Rectangle<int>(26, 1060, 345, 42));
    ASSERT_EQ(m.inputDevices.toggles.size(), 2);

    // Ticking an input enables it and remembers it.
    m.inputDevices.buttonClicked(m.inputDevices.toggles[1]);
    EXPECT_TRUE(devices.isMidiInputEnabled("id-b"));
    EXPECT_EQ(pref("midiIn"), "Keys B");

    // A device that appears shows at the next refresh of the page.
    devices.inputs.add(juce::MidiDeviceInfo("Keys C", "id-c"));
    // The page reads the source again here, so the row count goes from 2 to 3 without a new call
    // to useDeviceSource().
    overlay().update();
    EXPECT_EQ(m.inputDevices.toggles.size(), 3);
    // The page goes on using the source between refreshes, so it is detached before the local
    // devices object is destroyed. The layout then returns to the plug-in's.
    m.useDeviceSource(nullptr);
    EXPECT_EQ(m.panicButton.getBounds(), juce::Rectangle<int>(26, 708, 345, 42));
}

TEST_F(SettingsTest, PanicPostsAllNotesOff)
{
    open();
    auto& m = showTab(3).midi;
    // Empties the queue first, so that messages left from opening the editor are not counted
    // below.
    graph().synthMessages.drain([](const zelk::SynthMessage&) {}, [] { return true; });
    click(m.panicButton);
    int allOff = 0;
    // Counts messages of type -137. The click has so far only posted a command to the editor, so
    // the count must still be zero.
    graph().synthMessages.drain([&allOff](const zelk::SynthMessage& r) { allOff += r.type == -137 ? 1 : 0; }, [] { return true; });
    EXPECT_EQ(allOff, 0) << "posted to the editor first";
    pump();
    graph().synthMessages.drain([&allOff](const zelk::SynthMessage& r) { allOff += r.type == -137 ? 1 : 0; }, [] { return true; });
    // At least one is required and not exactly one, so the test does not depend on how often the
    // command sends it.
    EXPECT_GE(allOff, 1);
}
// Over a real device manager the page lists the system's MIDI inputs as they are. Where the
// machine has an ALSA sequencer, a virtual port of this program is listed within a second,
// ticking it enables it and stores "midiIn", and a note sent through it reaches the
// instrument; where it has none, no port can be made and the list stays as the system has it.
TEST_F(SettingsTest, AVirtualAlsaPortIsListedTickedAndPlays)
{
    open();
    auto& m = showTab(3).midi;
    // Declared before the source that is built on it, so it is destroyed after that source.
    juce::AudioDeviceManager manager;
    ZKAudioDeviceManagerSource source(manager);
    m.useDeviceSource(&source);
    overlay().update();
    const juce::Array<juce::MidiDeviceInfo> system = juce::MidiInput::getAvailableDevices();
    // An assertion that ends the test, because the loop below indexes the rows with the system
    // list's positions.
    ASSERT_EQ(m.inputDevices.toggles.size(), system.size());
    for (int i = 0; i < system.size(); ++i)
        EXPECT_TRUE(m.inputDevices.toggles[i]->getButtonText().contains(system[i].name)) << i;
    // Creates a virtual output that other programs, and this one, see as a MIDI input. It is tried
    // before the sequencer check so that the null result on a machine without one is tested too.
    auto port = juce::MidiOutput::createNewDevice("Brevina Settings Test");
    if (!juce::File("/dev/snd/seq").exists())
    {
        std::printf("no ALSA sequencer here (/dev/snd/seq): no virtual port to play through\n");
        EXPECT_EQ(port, nullptr);
        overlay().update();
        EXPECT_EQ(m.inputDevices.toggles.size(), system.size());
        m.useDeviceSource(nullptr);
        return;
    }
    ASSERT_NE(port, nullptr);
    juce::TextButton* listed = nullptr;
    // Up to 20 rounds of 50 ms give the new port one second to appear. The loop ends at the first
    // refresh that lists it.
    for (int i = 0; i < 20 && listed == nullptr; ++i)
    {
        juce::Thread::sleep(50);
        overlay().update();
        for (auto* t : m.inputDevices.toggles)
            if (t->getButtonText().contains("Brevina Settings Test"))
                listed = t;
    }
    ASSERT_NE(listed, nullptr) << "listed within a second";
    struct Collector : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
        {
            // The callback arrives on a MIDI thread while the test thread polls the same buffer,
            // so both sides take this lock.
            const juce::ScopedLock lock(section);
            received.addEvent(message, 0);
        }
        juce::CriticalSection section;
        juce::MidiBuffer received;
    } collector;
    // An empty identifier subscribes to all enabled inputs, so the collector can be registered
    // before the port is ticked.
    manager.addMidiInputDeviceCallback({}, &collector);
    m.inputDevices.buttonClicked(listed);
    // The row carries the device identifier as its component ID and the name as its text. The
    // first enables the input, the second is what "midiIn" stores.
    EXPECT_TRUE(source.isMidiInputEnabled(listed->getComponentID()));
    EXPECT_EQ(pref("midiIn"), listed->getButtonText());
    port->sendMessageNow(juce::MidiMessage::noteOn(1, 60, 0.8f));
    for (int i = 0; i < 20; ++i)
    {
        // Sleeps before taking the lock. Holding it during the wait would keep the callback from
        // delivering the note.
        juce::Thread::sleep(50);
        const juce::ScopedLock lock(collector.section);
        if (!collector.received.isEmpty())
            break;
    }
    juce::MidiBuffer notes;
    {
        const juce::ScopedLock lock(collector.section);
        notes = collector.received;
    }
    // The collector is a local destroyed before the manager, so it has to be unregistered. This
    // stands ahead of the assertion below, which can leave the test early.
    manager.removeMidiInputDeviceCallback({}, &collector);
    ASSERT_FALSE(notes.isEmpty()) << "the note came through the enabled port";
    processor->prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    // The collected note is handed to the processor directly, so one block of 256 samples is
    // enough and no audio device has to run.
    processor->processBlock(buffer, notes);
    const auto& gate = processor->patch().getPort(769).main[0];
    // Summing both gate entries accepts the note on either of them.
    EXPECT_GT(gate[0] + gate[1], 0.0f) << "the instrument plays it";
    m.useDeviceSource(nullptr);
}
} // namespace settingstest
