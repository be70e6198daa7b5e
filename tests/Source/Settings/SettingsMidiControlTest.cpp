// The MIDI Control page: each control's engine field and preference, the not-ready state,
// the range items and the three commands.

#include "SettingsFixture.h"

namespace settingstest
{
using Field = zelk::RelaxedAtomic<uint8_t> zelk::Graph::*;

// getBounds() is relative to the parent component, so moving a control into another container
// changes these numbers even when it looks the same on screen. Import and export share a row under
// the map button: 26 + 166 = 192, a gap of 12, then 204 + 166 = 370.
TEST_F(SettingsTest, MidiControlLayout)
{
    open();
    auto& m = showTab(4).midiControl;
    EXPECT_EQ(m.bendPresetToggle.getBounds(), juce::Rectangle<int>(310, 148, 64, 40));
    EXPECT_EQ(m.rangeCombo.getBounds(), juce::Rectangle<int>(271, 200, 103, 40));
    EXPECT_EQ(m.controlsToggle.getBounds(), juce::Rectangle<int>(310, 528, 64, 40));
    EXPECT_EQ(m.ccMapToggle.getBounds(), juce::Rectangle<int>(310, 700, 64, 40));
    EXPECT_EQ(m.mapButton.getBounds(), juce::Rectangle<int>(26, 752, 345, 42));
    EXPECT_EQ(m.importButton.getBounds(), juce::Rectangle<int>(26, 804, 166, 42));
    EXPECT_EQ(m.exportButton.getBounds(), juce::Rectangle<int>(204, 804, 166, 42));
    EXPECT_EQ(m.rangeCombo.getNumItems(), 10);
}

TEST_F(SettingsTest, EachSwitchWritesItsEngineFieldAndPreference)
{
    open();
    auto& m = showTab(4).midiControl;
    auto& g = graph();
    auto& front = processor->engine().front();
    struct Row
    {
        juce::Button* toggle;
        const char* key;
        std::function<bool()> engine;
    };
    // Turns a member pointer into a reader. f is captured by value because the parameter is gone
    // once graphField returns, and the atomic is loaded at each call, so a row sees the value
    // after a click and not the one from when the table was built.
    const auto graphField = [&g](Field f) { return [&g, f] { return (g.*f).load() != 0; }; };
    const Row rows[] = {
        { &m.bendPresetToggle, "loadPitchBendFromPreset", [&front] { return front.loadPitchBendFromPreset.load() != 0; } },
        { &m.mapPresetToggle, "loadMappingFromPreset", [&front] { return front.loadMappingFromPreset.load() != 0; } },
        { &m.notesToggle, "sendNotes", graphField(&zelk::Graph::sendNotes) },
        { &m.polyPressureToggle, "sendPolyPressure", graphField(&zelk::Graph::sendPolyPressure) },
        { &m.channelPressureToggle, "sendChannelPressure", graphField(&zelk::Graph::sendChannelPressure) },
        { &m.velocityToggle, "sendVelocity", graphField(&zelk::Graph::sendVelocity) },
        { &m.controlsToggle, "sendControls", graphField(&zelk::Graph::sendControls) },
        { &m.ccMapToggle, "ccMapActive", [&front] { return front.midi->ccMapActive.load(); } },
    };
    for (const auto& r : rows)
    {
        // Checked before the first click, since the flips below compare the switch with the engine
        // and need both to start equal.
        ASSERT_EQ(r.toggle->getToggleState(), r.engine()) << r.key << ": the page shows the engine";
        // Two clicks reach both states whatever the start and leave the switch as it was: from on,
        // the first click stores "0" and the second "1".
        for (int flip = 0; flip < 2; ++flip)
        {
            click(*r.toggle);
            const bool on = r.toggle->getToggleState();
            EXPECT_EQ(r.engine(), on) << r.key;
            EXPECT_EQ(pref(r.key), on ? "1" : "0") << r.key;
        }
    }
}

TEST_F(SettingsTest, RangePicksAndRefreshes)
{
    open();
    auto& m = showTab(4).midiControl;
    // Selected id 0 means that no item is chosen, so range 0 is offered under id -1 and translated
    // on the way to the engine. The other ids are the range itself.
    const struct
    {
        int id;
        int range;
        const char* stored;
    } picks[] = { { -1, 0, "0" }, { 24, 24, "24" }, { 2, 2, "2" }, { 96, 96, "96" } };
    for (const auto& p : picks)
    {
        // The synchronous notification runs the change handler inside this call, so the engine and
        // the preference can be read on the next lines without pumping messages.
        m.rangeCombo.setSelectedId(p.id, juce::sendNotificationSync);
        EXPECT_EQ(graph().pitchBendRange.load(), p.range);
        EXPECT_EQ(pref("pitchBendRange"), p.stored);
    }

    // A preset brought 12: the refresh shows it and writes nothing.
    const auto before = storedPreferences();
    graph().pitchBendRange = 12;
    m.update();
    EXPECT_EQ(m.rangeCombo.getSelectedId(), 12);
    EXPECT_EQ(m.rangeCombo.boxButton.getButtonText(), "12");
    // A refresh must not count as a pick by the user, or loading a preset would overwrite the
    // stored range.
    EXPECT_EQ(storedPreferences(), before);

    // A range no item offers selects nothing and stays.
    graph().pitchBendRange = 6;
    // With range 6 the combo falls back to id 0. The engine keeps its 6, so the empty selection is
    // not written back.
    m.update();
    EXPECT_EQ(m.rangeCombo.getSelectedId(), 0);
    EXPECT_EQ(graph().pitchBendRange.load(), 6);
    graph().pitchBendRange = 0;
    m.update();
    // Range 0 has an item of its own and must come back as -1, distinct from the empty selection
    // above.
    EXPECT_EQ(m.rangeCombo.getSelectedId(), -1);
}

TEST_F(SettingsTest, NotReadyShowsTheDefaultsAndStillStores)
{
    open();
    auto& m = showTab(4).midiControl;
    auto& front = processor->engine().front();
    // The fields are set against the expected defaults, velocity off and notes on, so a page that
    // still read the graph would fail the checks below.
    graph().ready.store(false);
    graph().sendVelocity = 0;
    graph().sendNotes = 1;
    m.update();
    EXPECT_EQ(m.rangeCombo.getSelectedId(), 2);
    for (auto* t : { &m.notesToggle, &m.polyPressureToggle, &m.channelPressureToggle, &m.controlsToggle })
        EXPECT_FALSE(t->getToggleState());
    EXPECT_TRUE(m.velocityToggle.getToggleState());

    // The preference is kept, the engine left alone; the CC map switch is written anyway.
    click(m.notesToggle);
    // The page showed notes as off, so this click turns the switch on and "1" is stored.
    EXPECT_EQ(pref("sendNotes"), "1");
    // This flag belongs to the front's midi object and not to the graph, so the graph's ready flag
    // does not hold the write back.
    const bool mapWas = front.midi->ccMapActive.load();
    click(m.ccMapToggle);
    EXPECT_EQ(front.midi->ccMapActive.load(), !mapWas);
    EXPECT_EQ(pref("ccMapActive"), mapWas ? "0" : "1");
    m.rangeCombo.setSelectedId(48, juce::sendNotificationSync);
    EXPECT_EQ(pref("pitchBendRange"), "48");
    graph().ready.store(true);
    // Setting ready again does not by itself carry over the 48 that was picked while the graph was
    // not ready.
    EXPECT_NE(graph().pitchBendRange.load(), 48);
}

TEST_F(SettingsTest, TheThreeButtonsPostTheirCommands)
{
    auto& e = open();
    auto& m = showTab(4).midiControl;
    int exports = 0, imports = 0;
    e.exportMidiMap = [&exports] { ++exports; };
    e.importMidiMap = [&imports] { ++imports; };
    click(m.exportButton);
    click(m.importButton);
    // The clicks send command messages to the editor. The callbacks run when pump() delivers them,
    // hence zero here and one each afterwards.
    EXPECT_EQ(exports + imports, 0) << "posted, not run at once";
    pump();
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(imports, 1);
    click(m.mapButton);
    // The overlay stays up until the command arrives. Handling it shows the MIDI learn overlay and
    // hides this one.
    EXPECT_TRUE(overlay().isVisible());
    pump();
    EXPECT_TRUE(e.midiLearnOverlay->isVisible()) << "1045 entered MIDI learn";
    EXPECT_FALSE(overlay().isVisible());
    // Calls the handler directly, so MIDI learn is left without another pump.
    e.handleCommandMessage(BrevinaEditor::LEAVE_MIDI_LEARN);
}
} // namespace settingstest
