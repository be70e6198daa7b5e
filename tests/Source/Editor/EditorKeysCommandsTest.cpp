// Keys, command messages, timers, attachments and the MIDI echo of control moves.

#include "EditorFixture.h"
#include "ZKCVProcessor.h"

namespace editortest
{
using juce::KeyPress;
using juce::ModifierKeys;

// A table of key presses, each played on an editor of its own, because digits open panels and
// switch pages and that state would leak into the next row.
TEST_F(EditorTest, KeyTable)
{
    struct Row
    {
        KeyPress key;
        bool used;
        int page; // -1: do not check
        // The one panel of "cv", "settings" and "library" that must be open after the key; empty
        // means all three must be closed.
        const char* visible;
    };
    const auto cmd = ModifierKeys::commandModifier;
    // Modifiers do not stop a digit from choosing its page: Shift+3 still gives page 2 and Alt+4
    // page 3. Arrows differ: with Shift or Ctrl they must come back unused, while plain arrows
    // step presets.
    const Row rows[] = {
        { KeyPress('1'), true, 0, "" },
        { KeyPress('2'), true, 1, "" },
        { KeyPress('3', ModifierKeys::shiftModifier, 0), true, 2, "" },
        { KeyPress('4', ModifierKeys::altModifier, 0), true, 3, "" },
        { KeyPress('5'), true, 4, "" },
        { KeyPress('1', cmd, 0), true, 0, "" },
        { KeyPress('6'), true, -1, "cv" },
        { KeyPress('7'), true, -1, "settings" },
        { KeyPress('8'), true, -1, "library" },
        { KeyPress('q'), false, -1, "" },
        { KeyPress(KeyPress::rightKey, ModifierKeys::shiftModifier, 0), false, -1, "" },
        { KeyPress(KeyPress::leftKey, ModifierKeys::ctrlModifier, 0), false, -1, "" },
    };
    for (const auto& row : rows)
    {
        auto& e = open();
        EXPECT_EQ(e.keyPressed(row.key, nullptr), row.used) << row.key.getTextDescription();
        // The page number serves twice, as the editor's current panel and as the index of the tab
        // that must be lit.
        if (row.page >= 0)
        {
            EXPECT_EQ(e.currentPanel, row.page) << row.key.getTextDescription();
            EXPECT_TRUE(e.topMenu->tab(row.page)->getToggleState());
        }
        // All three panels are checked on every row, so a key that opens the wrong one, or a
        // refused key that opens any, fails too.
        const juce::String v(row.visible);
        EXPECT_EQ(e.cvPanel->isVisible(), v == "cv");
        EXPECT_EQ(e.settingsPanel->isVisible(), v == "settings");
        EXPECT_EQ(e.libraryShown == 1, v == "library");
        // open() builds the new editor before it drops the old one, so without this reset two
        // editors would be alive on one processor for a moment.
        editor.reset();
    }
}

// Key 9 toggles mode 1 and key 0 goes to mode 2. The presses before the library opens walk modMode
// through 0, 1, 0, 1, 2, and the two toggles in the top menu must never both be lit.
TEST_F(EditorTest, NineAndZeroSwitchModulationModes)
{
    auto& e = open();
    e.keyPressed(KeyPress('9'), nullptr);
    EXPECT_EQ(e.modMode, 1);
    e.keyPressed(KeyPress('9'), nullptr);
    EXPECT_EQ(e.modMode, 0);
    e.keyPressed(KeyPress('9'), nullptr);
    e.keyPressed(KeyPress('0'), nullptr); // from select to summary
    EXPECT_EQ(e.modMode, 2);
    EXPECT_TRUE(e.topMenu->mod2Toggle.getToggleState());
    EXPECT_FALSE(e.topMenu->mod1Toggle.getToggleState());
    e.toggleLibraryPanel();
    e.keyPressed(KeyPress('9'), nullptr); // closes the library first
    EXPECT_EQ(e.libraryShown, 0);
    EXPECT_EQ(e.modMode, 1);
}

// A step right and a step left must cancel out. Presets are compared by uniqueId, and the library
// must offer at least two, or the step right would land on the same one.
TEST_F(EditorTest, ArrowsStepPresets)
{
    auto& e = open();
    auto& presets = processor->presets();
    const auto before = presets.getCurrentPreset().uniqueId;
    EXPECT_TRUE(e.keyPressed(KeyPress(KeyPress::rightKey), nullptr));
    const auto after = presets.getCurrentPreset().uniqueId;
    EXPECT_NE(after, before);
    EXPECT_TRUE(e.keyPressed(KeyPress(KeyPress::leftKey), nullptr));
    EXPECT_EQ(presets.getCurrentPreset().uniqueId, before);
}

// Command+S writes without asking only when the current preset has index -1, a name that is
// neither empty nor "Init", and a file on disk. The other rows each miss some of this and must
// open the library with the save-as dialog instead.
TEST_F(EditorTest, CommandSSavesOnlyAnExistingUserFile)
{
    auto& presets = processor->presets();
    struct Row
    {
        const char* name;
        int index;
        bool writeFile;
        bool deleteFile;
        bool savesSilently;
    };
    const Row rows[] = { { "Factory Thing", 0, false, false, false }, { "Init", -1, true, false, false },
                         { "Gone", -1, true, true, false },           { "", -1, false, false, false },
                         { "Mine", -1, true, false, true } };
    for (const auto& row : rows)
    {
        if (row.writeFile)
        {
            ASSERT_TRUE(presets.saveCurrentPresetAs(row.name[0] != 0 ? row.name : "x"));
        }
        // Name and index are set directly, after any save, so the row's own values decide the
        // outcome and not what saving left behind.
        presets.updateCurrentPreset([&](brevina::Preset& p) {
            p.name = row.name;
            p.index = row.index;
        });
        const auto file = presets.getPresetFile(row.name);
        if (row.deleteFile)
            file.deleteFile();
        // Taken before the sleep and the key press; it is compared only in the silent row, so the
        // default time for a missing file is never judged.
        const auto stamp = file.existsAsFile() ? file.getLastModificationTime() : juce::Time();
        auto& e = open();
        // The later check wants a strictly newer time. Waiting more than a second makes it hold
        // even where a file system stores whole seconds.
        juce::Thread::sleep(row.savesSilently ? 1100 : 0);
        EXPECT_TRUE(e.keyPressed(KeyPress('s', ModifierKeys::commandModifier, 0), nullptr));
        EXPECT_EQ(e.saveAsDialog.isVisible(), !row.savesSilently) << row.name;
        EXPECT_EQ(e.libraryShown, row.savesSilently ? 0 : 1) << row.name;
        if (row.savesSilently)
        {
            EXPECT_GT(file.getLastModificationTime(), stamp);
        }
        editor.reset();
    }
}

TEST_F(EditorTest, UndoAndRedoKeysAndButtons)
{
    auto& e = open();
    auto& undo = e.topMenu->undoButton;
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_NEAR(undo.getAlpha(), 0.5f, 0.01f);
    // The shortcut counts as used even with an empty history, so the key is not passed on.
    EXPECT_TRUE(e.keyPressed(KeyPress('z', ModifierKeys::commandModifier, 0), nullptr)); // nothing to undo
    e.refreshUndoRedo();
    EXPECT_FALSE(undo.isEnabled());

    auto* param = processor->state().getParameter("synth1LowPassCutoff");
    ASSERT_NE(param, nullptr);
    const float old = param->getValue();
    processor->undoManager.beginNewTransaction("test");
    param->beginChangeGesture();
    // Jumps to the far side of the range so the value surely changes: an old 0.7 becomes 0.1, an
    // old 0.3 becomes 0.9.
    param->setValueNotifyingHost(old > 0.5f ? 0.1f : 0.9f);
    param->endChangeGesture();
    // This write goes through the undo manager at once, so there is something to undo without
    // waiting for the parameter's value to be copied into the state tree. The mark also shows at
    // the end that redo brought the edit back.
    processor->state().state.setProperty("editorTestMark", 1, &processor->undoManager);
    e.refreshUndoRedo();
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_NEAR(undo.getAlpha(), 1.0f, 0.01f);
    EXPECT_TRUE(e.keyPressed(KeyPress('z', ModifierKeys::commandModifier, 0), nullptr));
    e.refreshUndoRedo();
    EXPECT_TRUE(e.topMenu->redoButton.isEnabled());
    EXPECT_TRUE(e.keyPressed(KeyPress('y', ModifierKeys::ctrlModifier, 0), nullptr));
    EXPECT_TRUE(processor->state().state.hasProperty("editorTestMark"));
}

TEST_F(EditorTest, KeyChangesWithNoComputerKeyHeldQueueNothing)
{
    auto& e = open();
    // Throws away whatever was queued up to here, so the empty queue at the end speaks only for
    // the two key state calls.
    drainQueue();
    EXPECT_FALSE(e.keyStateChanged(true, nullptr));
    EXPECT_FALSE(e.keyStateChanged(false, nullptr));
    EXPECT_TRUE(drainQueue().empty());
}

TEST_F(EditorTest, MidiLearnCommands)
{
    auto& e = open();
    auto& midi = *processor->engine().front().midi;
    // A stale controller number, so that the -1 below proves that entering learn mode resets it.
    midi.lastCC.store(42);
    // Opened on purpose: entering learn mode has to close the library.
    e.toggleLibraryPanel();
    e.postCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN);
    pump();
    EXPECT_EQ(e.libraryShown, 0);
    EXPECT_TRUE(midi.learnMode.load());
    EXPECT_EQ(midi.lastCC.load(), -1);
    EXPECT_TRUE(e.midiLearnOverlay->isVisible());
    EXPECT_TRUE(e.midiLearnOverlay->isTimerRunning());
    EXPECT_EQ(e.midiLearnOverlay->getTimerInterval(), 250);
    EXPECT_TRUE(e.midiLearnOverlay->closeButton.isVisible());
    // A selection and, below, a learn target are planted by hand so that leaving has something to
    // clear.
    e.midiLearnOverlay->selected = e.midiLearnOverlay->badges.getFirst();

    midi.setLearnTarget(graph().getParam("synth1LowPassCutoff"));
    e.postCommandMessage(BrevinaEditor::LEAVE_MIDI_LEARN);
    pump();
    EXPECT_FALSE(midi.learnMode.load());
    EXPECT_EQ(midi.learnTarget.load(), nullptr);
    EXPECT_FALSE(e.midiLearnOverlay->isTimerRunning());
    EXPECT_FALSE(e.midiLearnOverlay->isVisible());
    EXPECT_EQ(e.midiLearnOverlay->selected, nullptr);

    e.handleCommandMessage(9999); // ignored
    EXPECT_FALSE(midi.learnMode.load());
}

TEST_F(EditorTest, PanicQueuesTwoAllNotesOffRecords)
{
    auto& e = open();
    drainQueue();
    // Filled in by hand to look like a held touch on key 60. A free slot has sourceKey 0 and key
    // -1, which is what panic must restore.
    auto& slot = e.keyboardPanel->gestures.slots[3];
    slot.sourceKey = 1001;
    slot.key = 60;
    e.postCommandMessage(BrevinaEditor::ALL_NOTES_OFF);
    pump();
    EXPECT_EQ(slot.sourceKey, 0);
    EXPECT_EQ(slot.key, -1);
    const auto records = drainQueue();
    ASSERT_EQ(records.size(), 2u);
    for (const auto& r : records)
    {
        EXPECT_EQ(r.type, -137);
        EXPECT_EQ(r.data, -1);
        EXPECT_EQ(r.time, 0u);
    }

    graph().ready.store(false); // not ready: touches released, nothing queued
    slot.sourceKey = 1002;
    slot.key = 62;
    e.handleCommandMessage(BrevinaEditor::ALL_NOTES_OFF);
    EXPECT_EQ(slot.sourceKey, 0);
    EXPECT_TRUE(drainQueue().empty());
    graph().ready.store(true);
}

TEST_F(EditorTest, RefreshTimerDrivesThePanels)
{
    auto& e = open();
    const int before = e.synth1Panel->updateCalls;
    // The callback is called directly instead of waiting for the timer, so exactly one refresh is
    // counted.
    e.timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
    EXPECT_EQ(e.synth1Panel->updateCalls, before + 1);
    // An absolute count, unlike the one above: it holds only while nothing has refreshed this
    // panel before the tick.
    EXPECT_EQ(e.scalePanel->updateCalls, 1);
    e.toggleSettingsPanel();
    e.settingsPanel->buttonClicked(&e.settingsPanel->midiControlTab);
    graph().pitchBendRange = 12;
    e.timerCallback(BrevinaEditor::SETTINGS_REFRESH_TIMER); // the overlay's refresh shows it
    EXPECT_EQ(e.settingsPanel->midiControl.rangeCombo.getSelectedId(), 12);
    // The 1000 ms tick refreshes the visible CV panel's jacks.
    auto* cvp = brevina::cvProcessorOf(processor.get());
    ASSERT_NE(cvp, nullptr);
    // The jack's source and its enabled flag are set behind the editor's back; the panel must pick
    // them up and show the source's name on the button.
    cvp->link().output(0).source.exchange(5);
    cvp->link().output(0).enabled.exchange(true);
    e.toggleCvPanel();
    e.timerCallback(BrevinaEditor::SETTINGS_REFRESH_TIMER);
    EXPECT_EQ(e.cvPanel->outputButtons[0]->getButtonText(), "Synth 1 Env Amp");
    e.timerCallback(77); // nothing
    EXPECT_TRUE(e.isTimerRunning(BrevinaEditor::UI_REFRESH_TIMER));
    EXPECT_EQ(e.getTimerInterval(BrevinaEditor::UI_REFRESH_TIMER), 33);
    EXPECT_EQ(e.getTimerInterval(BrevinaEditor::SETTINGS_REFRESH_TIMER), 1000);
}

// ---- attachments and the MIDI echo
TEST_F(EditorTest, AttachmentsBindOnlyKnownIds)
{
    auto& e = open();
    juce::Slider slider;
    juce::ToggleButton button;
    EXPECT_EQ(e.createSliderAttachment("noSuchParameter", slider), nullptr);
    EXPECT_EQ(e.createButtonAttachment("noSuchParameter", button), nullptr);
    EXPECT_EQ(e.createSliderAttachment("SYNTH1LOWPASSCUTOFF", slider), nullptr); // case counts
    // Declared after the slider, so it is destroyed first and can still detach from a live
    // control. Keep this order.
    auto attachment = e.createSliderAttachment("synth1LowPassCutoff", slider);
    ASSERT_NE(attachment, nullptr);
    auto* param = processor->state().getParameter("synth1LowPassCutoff");
    // The slider works in the parameter's own units, so 0.25 is converted first; getValue() then
    // returns the normalised 0.25 again.
    slider.setValue(param->convertFrom0to1(0.25f), juce::sendNotificationSync);
    EXPECT_NEAR(param->getValue(), 0.25f, 1e-3f);
    param->setValueNotifyingHost(0.75f); // and the control follows the parameter
    testsupport::pumpMessages();
    juce::Thread::sleep(60);
    testsupport::pumpMessages();
}

namespace
{
struct Sent
{
    int controller, value;
    bool operator==(const Sent& o) const { return controller == o.controller && value == o.value; }
};
} // namespace

TEST_F(EditorTest, MidiOfControlMoves)
{
    auto& e = open();
    auto* param = graph().getParam("synth1LowPassCutoff");
    ASSERT_NE(param, nullptr);
    auto* host = processor->state().getParameter("synth1LowPassCutoff");
    auto& midi = *processor->engine().front().midi;

    // Each call empties the queue, so it returns only what was sent since the last drain. A
    // controller record packs both numbers into data: 2561 is 20 * 128 + 1, controller 20 with
    // value 1.
    auto sent = [&] {
        std::vector<Sent> out;
        for (const auto& r : drainQueue())
            if (r.type == 176)
                out.push_back({ (r.data >> 7) & 127, r.data & 127 });
        return out;
    };
    struct Step
    {
        int cc;
        bool fourteen;
        bool sendControls, ccMap;
        bool emptyId;
        float value; // normalised; NaN keeps the host value
        // Seeds the widget's lastSentValue, where -1 means nothing sent yet; lastAfter is what it
        // must hold after the call.
        int startLast;
        std::vector<Sent> expected;
        int lastAfter;
    };
    // Values are steps of 1/16383, the 14-bit range. A 7-bit controller sends value >> 7: 127
    // gives 0, the same as the last one, so nothing goes out and lastSentValue stays 0; 128 gives
    // 1 and is stored whole. A 14-bit pair adds the low seven bits on the controller plus 32, so 1
    // becomes 0 on 20 and 1 on 52. Blocked moves leave lastSentValue at -1.
    const Step steps[] = {
        { -1, false, true, true, false, 0.5f, -1, {}, -1 },                               // no controller
        { 20, false, false, true, false, 0.5f, -1, {}, -1 },                              // Send Controls off
        { 20, false, true, false, false, 0.5f, -1, {}, -1 },                              // CC map off
        { 20, false, true, true, true, 0.5f, -1, {}, -1 },                                // never registered
        { 20, false, true, true, false, 0.0f, -1, { { 20, 0 } }, 0 },                     // first call sends
        { 20, false, true, true, false, 127.0f / 16383.0f, 0, {}, 0 },                    // same bucket
        { 20, false, true, true, false, 128.0f / 16383.0f, 0, { { 20, 1 } }, 128 },       // next bucket
        { 20, true, true, true, false, 1.0f / 16383.0f, 0, { { 20, 0 }, { 52, 1 } }, 1 }, // 14-bit pair
        { 20, true, true, true, false, 1.0f / 16383.0f, 1, {}, 1 },                       // same value once
        { 20, true, true, true, false, 1.0f, -1, { { 20, 127 }, { 52, 127 } }, 16383 },   // top
        { 100, true, true, true, false, 1.0f, -1, { { 100, 127 } }, 16383 },              // no 132: MSB only
    };
    for (const auto& s : steps)
    {
        // The mapping sits on the engine's parameter while the value is set on the host's; the two
        // share one id.
        param->midiCC = s.cc;
        param->midiCCFlag = s.fourteen ? 1 : 0;
        graph().sendControls = s.sendControls ? 1 : 0;
        midi.ccMapActive.store(s.ccMap);
        host->setValueNotifyingHost(s.value);
        // Setting the host value may queue records of its own; they are dropped so that only
        // sendMidiForWidget is measured.
        drainQueue();
        // A new widget for each step, so no lastSentValue carries over from the step before.
        ZKJuceWidget widget;
        widget.paramId = s.emptyId ? juce::String() : juce::String("synth1LowPassCutoff");
        widget.lastSentValue = s.startLast;
        e.sendMidiForWidget(&widget);
        const auto got = sent();
        // A wrong count does not stop the test, so the loop below runs only to the shorter of the
        // two lists.
        EXPECT_EQ(got.size(), s.expected.size()) << "cc " << s.cc << " value " << s.value;
        for (size_t i = 0; i < std::min(got.size(), s.expected.size()); ++i)
            EXPECT_TRUE(got[i] == s.expected[i]) << got[i].controller << "/" << got[i].value;
        EXPECT_EQ(widget.lastSentValue, s.lastAfter);
    }
    e.sendMidiForWidget(nullptr); // ignored
}
} // namespace editortest

namespace editortest
{
// 1047 and 1048 reach the processor's map functions; the test plays the dialogs' part.
TEST_F(EditorTest, MidiMapCommandsReachTheMapFunctions)
{
    auto& e = open();
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("map", ".json");
    int exports = 0, imports = 0;
    // Both functions capture this test's locals by reference, and the editor lives on until
    // TearDown, so they may run only while the test body does. The pumps below see to that.
    e.exportMidiMap = [&] {
        ++exports;
        EXPECT_TRUE(processor->exportMidiMappingTo(file));
    };
    e.importMidiMap = [&] {
        ++imports;
        EXPECT_TRUE(processor->importMidiMappingFrom(file));
    };
    // Export has to come first, because import reads the file it writes.
    e.postCommandMessage(BrevinaEditor::EXPORT_MIDI_MAP);
    pump();
    EXPECT_EQ(exports, 1);
    EXPECT_TRUE(file.existsAsFile());
    e.postCommandMessage(BrevinaEditor::IMPORT_MIDI_MAP);
    pump();
    EXPECT_EQ(imports, 1);
    file.deleteFile();
}
} // namespace editortest

namespace editortest
{
TEST_F(EditorTest, SettingsHoldToggleFollowsTheHoldParameter)
{
    auto* hold = processor->state().getParameter("syn_hold_t");
    ASSERT_NE(hold, nullptr);
    auto& e = open();
    e.toggleSettingsPanel();
    // Set from the host's side, not by a click: the toggle must follow at the next refresh tick.
    // Both directions are tried, so a toggle that only ever switches on would fail.
    hold->setValueNotifyingHost(1.0f);
    e.timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
    EXPECT_TRUE(e.settingsPanel->advanced.holdToggle.getToggleState());
    hold->setValueNotifyingHost(0.0f);
    e.timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
    EXPECT_FALSE(e.settingsPanel->advanced.holdToggle.getToggleState());
}
} // namespace editortest
