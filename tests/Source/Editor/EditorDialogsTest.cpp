// The editor's real dialogs and MIDI-learn overlay on a real processor and its preset library
// (temporary home): each dialog opened through the editor's own command, answered, and its
// effect read back from the library, the files or the engine.

#include "EditorFixture.h"

#include "graph/Param.h"

#include <set>

namespace editortest
{
namespace
{
using juce::KeyPress;

using testsupport::waitUntil;

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock b;
    file.loadFileAsData(b);
    return b;
}

juce::MouseEvent eventOn(juce::Component& c, int clicks)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c,
                            juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), clicks, false);
}

class EditorDialogs : public EditorTest
{
protected:
    brevina::PluginPresetManager& presets() { return processor->presets(); }
    juce::File fileOf(const juce::String& name) { return presets().getPresetFile(name); }
    // Types into a dialog's text field and presses Return on the dialog, as the user does.
    static void typeAndReturn(ZKJucePopup& dialog, const juce::String& text)
    {
        dialog.textEditor.setText(text, true);
        dialog.keyPressed(KeyPress(KeyPress::returnKey));
    }
    // Controller messages through the processor's own block, so its MIDI parser takes them.
    void sendControllers(std::initializer_list<int> numbers)
    {
        if (!prepared)
        {
            processor->prepareToPlay(44100.0, 256);
            prepared = true;
        }
        for (int cc : numbers)
        {
            juce::AudioBuffer<float> buffer(2, 256);
            buffer.clear();
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, cc, 64), 0);
            processor->processBlock(buffer, midi);
        }
    }
    zelk::Param& param(const char* id) { return *graph().getParam(id); }
    ZKJuceMidiLearnWidget* badgeOf(juce::Component& control, const char* id)
    {
        return editor->midiLearnOverlay->badgeFor(control, param(id).paramIndex);
    }

    bool prepared = false;
};
} // namespace

TEST_F(EditorDialogs, SaveAsFromTheShortcutWritesTheNameAndMakesItCurrent)
{
    presets().loadInit();
    pump();
    auto& e = open();
    e.saveShortcut(); // Init: the library opens with the save-as dialog
    ASSERT_TRUE(e.saveAsDialog.isVisible());
    EXPECT_EQ(e.libraryShown, 1);
    EXPECT_TRUE(e.saveAsDialog.textEditor.hasKeyboardFocus(false) || !e.saveAsDialog.isShowing());
    typeAndReturn(e.saveAsDialog, "Deep One");
    ASSERT_TRUE(waitUntil([&] { return !e.saveAsDialog.isVisible(); }));
    EXPECT_TRUE(fileOf("Deep One").existsAsFile());
    EXPECT_EQ(presets().getCurrentPreset().name, "Deep One");
    EXPECT_EQ(presets().getCurrentPreset().index, -1);

    // An empty name is refused and the dialog stays open; Escape closes it with nothing written.
    e.saveAsDialog.show();
    typeAndReturn(e.saveAsDialog, "   ");
    EXPECT_TRUE(e.saveAsDialog.isVisible());
    EXPECT_TRUE(e.saveAsDialog.keyPressed(KeyPress(KeyPress::escapeKey)));
    EXPECT_FALSE(e.saveAsDialog.isVisible());
}

TEST_F(EditorDialogs, AnExistingNameGoesThroughTheOverwriteDialog)
{
    ASSERT_TRUE(presets().saveCurrentPresetAs("Mine"));
    const auto before = bytesOf(fileOf("Mine"));
    auto& e = open();
    // Changing a parameter changes what a save writes.
    auto* cutoff = processor->state().getParameter("synth1LowPassCutoff");
    cutoff->setValueNotifyingHost(0.77f);

    auto& menu = e.topMenu->presetBar.actionMenu;
    menu.buttonClicked(menu.items[2]); // "Save Preset As..."
    ASSERT_TRUE(e.saveAsDialog.isVisible());
    typeAndReturn(e.saveAsDialog, "Mine");
    ASSERT_TRUE(e.overwriteDialog.isVisible());
    EXPECT_FALSE(e.saveAsDialog.isVisible());
    EXPECT_EQ(e.overwriteDialog.messageLabel.getText(), "The preset 'Mine' exists.\nDo you want to overwrite it?");
    EXPECT_EQ(e.overwriteDialog.getBounds(), juce::Rectangle<int>(674, 372, 700, 400));
    EXPECT_TRUE(e.overwriteDialog.keyPressed(KeyPress(KeyPress::escapeKey)));
    EXPECT_FALSE(e.overwriteDialog.isVisible());
    EXPECT_EQ(bytesOf(fileOf("Mine")), before);

    menu.buttonClicked(menu.items[2]);
    typeAndReturn(e.saveAsDialog, "Mine");
    ASSERT_TRUE(e.overwriteDialog.isVisible());
    EXPECT_TRUE(e.overwriteDialog.keyPressed(KeyPress(KeyPress::returnKey)));
    ASSERT_TRUE(waitUntil([&] { return !e.overwriteDialog.isVisible(); }));
    EXPECT_NE(bytesOf(fileOf("Mine")), before);
    EXPECT_FALSE(e.saveAsDialog.isVisible());
    EXPECT_EQ(presets().getCurrentPreset().name, "Mine");
}

TEST_F(EditorDialogs, DeleteFromTheActionMenuRemovesTheUserPreset)
{
    ASSERT_TRUE(presets().saveCurrentPresetAs("Doomed"));
    pump();
    ASSERT_EQ(presets().getCurrentPreset().name, "Doomed");
    auto& e = open();
    auto& menu = e.topMenu->presetBar.actionMenu;
    menu.updateActionMenuItems();
    ASSERT_TRUE(menu.items[3]->isEnabled());
    menu.buttonClicked(menu.items[3]); // "Delete Preset"
    ASSERT_TRUE(e.deleteDialog.isVisible());
    EXPECT_EQ(e.deleteDialog.messageLabel.getText(), "Are you sure you want to\ndelete the preset 'Doomed'?");
    EXPECT_TRUE(e.deleteDialog.keyPressed(KeyPress(KeyPress::returnKey)));
    ASSERT_TRUE(waitUntil([&] { return !e.deleteDialog.isVisible(); }));
    EXPECT_FALSE(fileOf("Doomed").exists());
    EXPECT_EQ(presets().findPreset("Doomed", false), -1);
}

TEST_F(EditorDialogs, NewTagAndRenameReachTheLibrary)
{
    ASSERT_TRUE(presets().saveCurrentPresetAs("Old Name"));
    pump();
    auto& e = open();
    // A typed ";" or '"' would split the stored tag list: they are dropped.
    for (int i = 0; i < 2; ++i)
    {
        e.newTagDialog.show();
        ASSERT_TRUE(e.newTagDialog.isVisible());
        typeAndReturn(e.newTagDialog, "Gr;ow\"l");
        EXPECT_FALSE(e.newTagDialog.isVisible());
    }
    const auto tags = presets().getCurrentPreset().tags;
    EXPECT_EQ(tags.indexOf("Growl", false, tags.indexOf("Growl") + 1), -1); // once
    EXPECT_TRUE(tags.contains("Growl")) << tags.joinIntoString("|");
    int growls = 0;
    for (const auto& tag : presets().allTags)
        growls += tag == "Growl" ? 1 : 0;
    EXPECT_EQ(growls, 1);

    e.renameDialog.show();
    ASSERT_TRUE(e.renameDialog.isVisible());
    EXPECT_EQ(e.renameDialog.nameLabel.getText(), "Old Name");
    e.renameDialog.nameLabel.setText("New Name", juce::sendNotificationSync);
    EXPECT_TRUE(e.renameDialog.keyPressed(KeyPress(KeyPress::returnKey)));
    ASSERT_TRUE(waitUntil([&] { return !e.renameDialog.isVisible(); }));
    EXPECT_TRUE(fileOf("New Name").existsAsFile());
    EXPECT_FALSE(fileOf("Old Name").exists());
}

TEST_F(EditorDialogs, TheAlertTakesEscapeButNotReturn)
{
    auto& e = open();
    e.alertDialog.showMessage("Could not export the state to x.");
    ASSERT_TRUE(e.alertDialog.isVisible());
    EXPECT_EQ(e.alertDialog.titleLabel.getText(), "Alert");
    EXPECT_FALSE(e.alertDialog.keyPressed(KeyPress(KeyPress::returnKey)));
    EXPECT_TRUE(e.alertDialog.isVisible());
    EXPECT_TRUE(e.alertDialog.keyPressed(KeyPress(KeyPress::escapeKey)));
    EXPECT_FALSE(e.alertDialog.isVisible());
}

TEST_F(EditorDialogs, EveryPageControlHasOneBadgeAndItsParameterId)
{
    auto& e = open();
    auto& overlay = *e.midiLearnOverlay;
    const int count = overlay.badges.size();
    // Both synth pages (28 each) and both controllers pages (37 each) at least.
    EXPECT_GE(count, 2 * 28 + 2 * 37);
    for (int i = 0; i < 100; ++i)
        e.resized();
    EXPECT_EQ(overlay.badges.size(), count);
    // One badge per learnable control of each page.
    auto badgesOn = [&](juce::Component& page) {
        int n = 0;
        for (auto* badge : overlay.badges)
            n += badge->target.getParentComponent() == &page ? 1 : 0;
        return n;
    };
    EXPECT_EQ(badgesOn(*e.synth1Panel), 28);
    EXPECT_EQ(badgesOn(*e.synth2Panel), 28);
    EXPECT_EQ(badgesOn(*e.controllers1Panel), 37);
    EXPECT_EQ(badgesOn(*e.controllers2Panel), 37);
    // Inside a test program there is no Standalone wrapper: no device source.
    EXPECT_EQ(e.deviceSource, nullptr);
    std::set<std::pair<juce::Component*, juce::String>> seen;
    for (auto* badge : overlay.badges)
        EXPECT_TRUE(seen.insert({ &badge->target, badge->getComponentID() }).second);

    // The page's control got its parameter id, so its moves can go out as MIDI.
    auto* knob = e.synth1Panel->knob("LowPassCutoff");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->knob.paramId, "synth1LowPassCutoff");
    EXPECT_NE(badgeOf(*knob, "synth1LowPassCutoff"), nullptr);
    EXPECT_NE(badgeOf(*e.controllers2Panel->learnable.front().second, "synth2AmpAttack"), nullptr);
    // The three-position switches are not learnable.
    auto* octave = e.synth1Panel->threeStage("Osc2Octave");
    ASSERT_NE(octave, nullptr);
    for (auto* badge : overlay.badges)
        EXPECT_NE(&badge->target, static_cast<juce::Component*>(octave));
}

TEST_F(EditorDialogs, MidiLearnEndToEnd)
{
    auto& e = open();
    auto& overlay = *e.midiLearnOverlay;
    auto& midi = *processor->engine().front().midi;
    auto* knob = e.synth1Panel->knob("LowPassCutoff");
    ASSERT_NE(knob, nullptr);
    auto* badge = badgeOf(*knob, "synth1LowPassCutoff");
    ASSERT_NE(badge, nullptr);
    auto& cutoff = param("synth1LowPassCutoff");
    EXPECT_EQ(cutoff.midiCC, 74); // the default map's filter controller

    e.postCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN);
    pump();
    ASSERT_TRUE(overlay.isVisible());
    EXPECT_TRUE(midi.learnMode.load());
    EXPECT_EQ(badge->text, "74");
    EXPECT_TRUE(badge->isVisible());

    // Pick the cutoff, then move a controller that sends 7 and 39: CC 7, 14-bit.
    overlay.mouseDown(eventOn(*badge, 1));
    EXPECT_EQ(midi.learnTarget.load(), &cutoff);
    EXPECT_TRUE(badge->selected);
    sendControllers({ 7, 39 });
    EXPECT_EQ(cutoff.midiCC, 7);
    EXPECT_EQ(cutoff.midiCCFlag, 1);
    ASSERT_TRUE(waitUntil([&] { return badge->text == "7"; })); // the overlay's 250 ms timer
    EXPECT_TRUE(badge->is14Bit);
    auto shot = testsupport::paint(*badge);
    EXPECT_GT(testsupport::countInk(shot, juce::Colours::transparentBlack), 50);

    // A click on the background clears the target: another controller maps nothing.
    overlay.mouseDown(eventOn(overlay, 1));
    EXPECT_EQ(midi.learnTarget.load(), nullptr);
    sendControllers({ 20, 20 });
    EXPECT_EQ(cutoff.midiCC, 7);

    // Badges of a hidden page hide at the next refresh.
    e.switchToPanel(BrevinaEditor::CONTROLLERS1_PANEL);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_TRUE(badgeOf(*e.controllers1Panel->learnable.front().second, "synth1AmpAttack")->isVisible());
    e.switchToPanel(BrevinaEditor::SYNTH1_PANEL);
    EXPECT_TRUE(badge->isVisible());

    // A double click opens the CC dialog for (index, cc, flag); a typed "1a2" sets CC 12.
    overlay.mouseDown(eventOn(*badge, 2));
    overlay.mouseDoubleClick(eventOn(*badge, 2));
    ASSERT_TRUE(e.midiLearnDialog.isVisible());
    EXPECT_EQ(e.midiLearnDialog.paramIndex, cutoff.paramIndex);
    EXPECT_EQ(e.midiLearnDialog.cc, 7);
    EXPECT_EQ(e.midiLearnDialog.bitWidthButton.getButtonText(), "Make 7-bit");
    EXPECT_EQ(e.midiLearnDialog.getBounds(), juce::Rectangle<int>(674, 372, 700, 400));
    e.midiLearnDialog.numberField.setText("1a2", juce::dontSendNotification);
    EXPECT_TRUE(e.midiLearnDialog.keyPressed(KeyPress(KeyPress::returnKey)));
    EXPECT_FALSE(e.midiLearnDialog.isVisible());
    EXPECT_EQ(cutoff.midiCC, 12);
    overlay.refreshWidgets();
    EXPECT_EQ(badge->text, "12");

    // Moving the mapped control sends its controller: the page's control got its id with its badge.
    graph().sendControls = 1;
    midi.ccMapActive.store(true);
    drainQueue();
    knob->knob.setValue(knob->knob.getMaximum(), juce::sendNotificationSync);
    std::vector<int> controllers;
    for (const auto& r : drainQueue())
        if (r.type == 176)
            controllers.push_back(r.data);
    // Still 14-bit, as learned: the fine part follows on 12 + 32.
    EXPECT_EQ(controllers, (std::vector<int> { (12 << 7) | 127, (44 << 7) | 127 }));

    // Clear through the dialog: no mapping, no target.
    overlay.mouseDoubleClick(eventOn(*badge, 2));
    e.midiLearnDialog.clearButton.triggerClick();
    pump();
    EXPECT_EQ(cutoff.midiCC, -1);
    EXPECT_EQ(midi.learnTarget.load(), nullptr);

    // The close mark posts 1046: the overlay goes, learn mode ends.
    overlay.closeButton.triggerClick();
    pump();
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(overlay.isTimerRunning());
    EXPECT_FALSE(midi.learnMode.load());
    EXPECT_EQ(overlay.selected, nullptr);
    // Entering again shows the close mark again.
    e.handleCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN);
    EXPECT_TRUE(overlay.closeButton.isVisible());
    e.handleCommandMessage(BrevinaEditor::LEAVE_MIDI_LEARN);
}

TEST_F(EditorDialogs, TheOverlayAndDialogsStackAboveThePages)
{
    auto& e = open();
    auto& kids = e.canvas.getChildren();
    const int overlayAt = kids.indexOf(e.midiLearnOverlay.get());
    for (juce::Component* d : std::initializer_list<juce::Component*> { &e.saveAsDialog, &e.overwriteDialog, &e.deleteDialog,
                                                                        &e.renameDialog, &e.alertDialog, &e.newTagDialog,
                                                                        &e.midiLearnDialog })
    {
        EXPECT_GT(kids.indexOf(d), overlayAt);
        EXPECT_GT(kids.indexOf(d), kids.indexOf(&e.pageContainer));
    }
    // A dialog shown while the overlay is up lies above it.
    e.handleCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN);
    e.midiLearnDialog.show(param("synth1LowPassCutoff").paramIndex, -1, false);
    EXPECT_GT(e.canvas.getChildren().indexOf(&e.midiLearnDialog), e.canvas.getChildren().indexOf(e.midiLearnOverlay.get()));
    EXPECT_FALSE(e.midiLearnDialog.clearButton.isVisible());
    EXPECT_TRUE(e.midiLearnDialog.keyPressed(KeyPress(KeyPress::escapeKey)));
    e.handleCommandMessage(BrevinaEditor::LEAVE_MIDI_LEARN);
}
} // namespace editortest
