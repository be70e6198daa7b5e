// The modulation source selector on a real editor and its modulation processor: groups,
// ticks as ring commands, the full ring, keys missing from the tables, row selection and the
// popup, and a second editor in the same process.

#include "SidePanelFixture.h"

#include "SynthPanel.h"

namespace sidepaneltest
{
namespace
{
class ModSelect : public SidePanelTest
{
protected:
    brevina::SectionPanelModSelect& panel() { return *editor->modSelectPanel; }
    void enterSelectMode()
    {
        openShown();
        editor->setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
        tickTimer();
    }
    // A left click on a synth-1 knob in select mode, as the page handles it.
    void clickKnob(const char* suffix)
    {
        auto* k = editor->synth1Panel->knob(suffix);
        ASSERT_NE(k, nullptr);
        editor->synth1Panel->valueChangedDuringDrag = false;
        editor->synth1Panel->contextGesture = false;
        editor->synth1Panel->sliderDragEnded(&k->knob);
    }
    int lfo1() { return sourceKey("Cntrl 1", "LFO 1"); }
    int cutoff1() { return destinationKey("Synth 1 LPF Cutoff"); }
};

TEST_F(ModSelect, WithoutADestinationOnlyTheHintShows)
{
    enterSelectMode();
    ASSERT_TRUE(panel().isVisible());
    testsupport::paint(panel());
    EXPECT_EQ(panel().header.getText(), "Click a knob for modulation");
    EXPECT_FALSE(panel().header.getFont().isBold());
    EXPECT_FLOAT_EQ(panel().header.getFont().getHeight(), 32.0f);
    EXPECT_FALSE(panel().viewport.isVisible());
    for (auto* s : panel().sections)
        EXPECT_FALSE(s->isVisible());
    // No destination: a tick sends nothing.
    const auto before = mod().queuedCommandBytes();
    tick(*panel().sections[1]->options[0]);
    EXPECT_EQ(mod().queuedCommandBytes(), before);
}

TEST_F(ModSelect, AKnobClickShowsTheFourGroupsWithinOneTick)
{
    enterSelectMode();
    clickKnob("LowPassCutoff");
    EXPECT_EQ(mod().selectedDestinationKey, cutoff1());
    tickTimer();
    testsupport::paint(panel());
    EXPECT_TRUE(panel().viewport.isVisible());
    EXPECT_EQ(panel().header.getText(), "Synth 1 LPF Cutoff");
    EXPECT_TRUE(panel().header.getFont().isBold());
    EXPECT_FLOAT_EQ(panel().header.getFont().getHeight(), 40.0f);
    const juce::StringArray titles { "Global", "Controllers 1", "Controllers 2", "Control Voltage" };
    ASSERT_EQ(panel().sections.size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(panel().sections[i]->title, titles[i]);
        EXPECT_TRUE(panel().sections[i]->isVisible());
    }
    // Rows come from the source table: ids are the keys, colours the categories.
    auto* row = rowOf(panel(), "Controllers 1", "LFO 1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getComponentID(), juce::String(lfo1()));
    EXPECT_EQ(row->colour, ZKLookAndFeel::MOD_GROUP_LFO_COLOUR);
    EXPECT_EQ(panel().sections[0]->getY(), 14);
    EXPECT_EQ(panel().viewport.getY(), 83);
    // Clicking the same knob again clears the destination: back to the hint.
    clickKnob("LowPassCutoff");
    tickTimer();
    testsupport::paint(panel());
    EXPECT_EQ(panel().header.getText(), "Click a knob for modulation");
    EXPECT_FALSE(panel().viewport.isVisible());
}

TEST_F(ModSelect, AnOutputStageDestinationHidesTheGlobalGroup)
{
    enterSelectMode();
    selectDestination(destinationKey("Master Volume"));
    testsupport::paint(panel());
    EXPECT_FALSE(panel().sectionTitled("Global")->isVisible());
    EXPECT_TRUE(panel().sectionTitled("Controllers 1")->isVisible());
    EXPECT_EQ(panel().sectionTitled("Controllers 1")->getY(), 14); // the gap closes
}

TEST_F(ModSelect, ATickPutsTheCommandBytesInTheRingAndTheCellKeepsItsAmounts)
{
    enterSelectMode();
    // A stored route that is off, with amounts of its own.
    auto stored = brevina::routes::command(zelk::ModCommandType::storeSettings, mod().findSourceRow(lfo1()),
                                           mod().findDestinationColumn(cutoff1()));
    stored.record.directAmount = 3000;
    stored.record.function = 5;
    ASSERT_TRUE(mod().postCommand(stored));
    renderBlock();
    ASSERT_TRUE(cell(lfo1(), cutoff1()).isStored());
    ASSERT_FALSE(cell(lfo1(), cutoff1()).isEnabled());
    selectDestination(cutoff1());
    auto* row = rowOf(panel(), "Controllers 1", "LFO 1");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->checkbox.getToggleState());

    struct Case
    {
        bool on;
        int type;
    };
    for (const Case c : { Case { true, 1 }, Case { false, 2 }, Case { true, 1 } })
    {
        tick(*row);
        ASSERT_EQ(row->checkbox.getToggleState(), c.on);
        EXPECT_TRUE(panel().dirty);
        EXPECT_TRUE(editor->modSummaryPanel->dirty);
        EXPECT_TRUE(panel().skipNextMouseUp);
        ASSERT_EQ(mod().queuedCommandBytes(), 32);
        auto commands = takeCommands();
        ASSERT_EQ(commands.size(), 1u);
        unsigned char bytes[32];
        std::memcpy(bytes, &commands[0], 32);
        auto u16 = [&](int at) { return static_cast<int>(bytes[at] | (bytes[at + 1] << 8)); };
        auto i16 = [&](int at) { return static_cast<int>(static_cast<int16_t>(u16(at))); };
        EXPECT_EQ(u16(0), c.type);
        for (int i = 2; i < 16; ++i)
            EXPECT_EQ(bytes[i], 0) << i;
        EXPECT_EQ(u16(16), mod().findSourceRow(lfo1()));
        EXPECT_EQ(u16(18), mod().findDestinationColumn(cutoff1()));
        EXPECT_EQ(i16(20), 10000);
        EXPECT_EQ(i16(22), 0);
        EXPECT_EQ(i16(24), 0);
        EXPECT_EQ(i16(26), -1);
        EXPECT_EQ(i16(28), -1);
        EXPECT_EQ(u16(30), 0);
        // Now let the audio side apply it.
        ASSERT_TRUE(mod().postCommand(commands[0]));
        renderBlock();
        EXPECT_EQ(cell(lfo1(), cutoff1()).isEnabled(), c.on);
        EXPECT_TRUE(cell(lfo1(), cutoff1()).isStored());
        EXPECT_EQ(cell(lfo1(), cutoff1()).record.directAmount.load(), 3000);
        EXPECT_EQ(cell(lfo1(), cutoff1()).record.function.load(), 5);
        tickTimer();
        EXPECT_EQ(row->checkbox.getToggleState(), c.on);
        EXPECT_FLOAT_EQ(static_cast<brevina::SectionOptionMod*>(row)->amount, 0.3f);
    }
}

TEST_F(ModSelect, AFullRingDropsTheTickAndTheBoxReturnsWithinOneTick)
{
    enterSelectMode();
    selectDestination(cutoff1());
    auto filler = brevina::routes::command(zelk::ModCommandType::disable, 0, 0);
    int queued = 0;
    while (mod().postCommand(filler))
        ++queued;
    EXPECT_EQ(queued, 2048);
    auto* row = rowOf(panel(), "Controllers 1", "LFO 1");
    tick(*row);
    EXPECT_TRUE(row->checkbox.getToggleState()); // the user's click, for now
    EXPECT_EQ(mod().queuedCommandBytes(), 65536);
    tickTimer();
    EXPECT_FALSE(row->checkbox.getToggleState());
    takeCommands();
}

TEST_F(ModSelect, KeysMissingFromTheTablesYieldNoCellAndNoCommand)
{
    enterSelectMode();
    selectDestination(cutoff1());
    auto& group = *panel().sectionTitled("Controllers 1");
    group.addOption("Ghost", "99999", 3);
    auto* ghost = static_cast<brevina::SectionOptionMod*>(group.options.getLast());
    ghost->amount = 0.7f;
    ghost->checkbox.setToggleState(true, juce::dontSendNotification);
    group.updateParam(cutoff1(), true);
    EXPECT_FALSE(ghost->checkbox.getToggleState());
    EXPECT_FLOAT_EQ(ghost->amount, 0.0f);
    panel().optionToggled(ghost);
    EXPECT_EQ(mod().queuedCommandBytes(), 0);
    // A destination key missing from the tables sends nothing either.
    EXPECT_FALSE(brevina::routes::sendToggle(mod(), lfo1(), 99999, true));
    EXPECT_EQ(mod().queuedCommandBytes(), 0);
    // Asking did not add the keys to the maps.
    EXPECT_EQ(mod().findSourceRow(99999), -1);
    EXPECT_EQ(mod().findDestinationColumn(99999), -1);
}

TEST_F(ModSelect, RowClicksSelectAndOpenThePopupTicksDoNot)
{
    enterSelectMode();
    addRoute(lfo1(), cutoff1(), 5000);
    selectDestination(cutoff1());
    auto& popup = *editor->modDetails;
    auto* lfo = rowOf(panel(), "Controllers 1", "LFO 1");
    auto* lfo2 = rowOf(panel(), "Controllers 1", "LFO 2");
    ASSERT_TRUE(lfo != nullptr && lfo2 != nullptr);
    // A click on the text (label coordinates) selects and opens the popup beside the row.
    globalClick(panel(), lfo->label, { 100.0f, 20.0f });
    EXPECT_TRUE(lfo->selected);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.selectedRow, lfo);
    EXPECT_EQ(popup.sourceKey, lfo1());
    EXPECT_EQ(popup.titleLabel.getText(), "LFO 1");
    EXPECT_EQ(popup.getX(), 353);
    // Within the first 40 units of the text it stays selected.
    globalClick(panel(), lfo->label, { 20.0f, 20.0f });
    EXPECT_TRUE(lfo->selected);
    EXPECT_TRUE(popup.isVisible());
    // Further right it flips: deselected, popup hidden.
    globalClick(panel(), lfo->label, { 60.0f, 20.0f });
    EXPECT_FALSE(lfo->selected);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.selectedRow, nullptr);
    // Another row takes the selection and the popup.
    globalClick(panel(), lfo->label, { 100.0f, 20.0f });
    globalClick(panel(), lfo2->label, { 100.0f, 20.0f });
    EXPECT_FALSE(lfo->selected);
    EXPECT_TRUE(lfo2->selected);
    EXPECT_EQ(popup.selectedRow, lfo2);
    // A tick neither selects nor moves the popup.
    panel().mouseDown(eventOn(lfo->checkbox, { 20.0f, 20.0f }));
    tick(*lfo);
    panel().mouseUp(eventOn(lfo->checkbox, { 20.0f, 20.0f }));
    EXPECT_FALSE(lfo->selected);
    EXPECT_EQ(popup.selectedRow, lfo2);
    // The popup's slider and other text buttons leave everything alone.
    globalClick(panel(), popup.directSlider, { 10.0f, 10.0f });
    ZKJuceButtonText textButton("Text", nullptr, nullptr);
    editor->canvas.addAndMakeVisible(textButton);
    textButton.setBounds(1000, 900, 100, 40);
    globalClick(panel(), textButton, { 10.0f, 10.0f });
    EXPECT_TRUE(lfo2->selected);
    // A click elsewhere in the editor deselects and closes.
    globalClick(panel(), *editor->synth1Panel, { 5.0f, 5.0f });
    EXPECT_FALSE(lfo2->selected);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(ModSelect, ScrollingKeepsThePopupBesideItsRowAndNeverAboveTheViewport)
{
    enterSelectMode();
    selectDestination(cutoff1());
    auto* velocity = rowOf(panel(), "Global", "Velocity");
    ASSERT_NE(velocity, nullptr);
    globalClick(panel(), velocity->label, { 100.0f, 20.0f });
    auto& popup = *editor->modDetails;
    ASSERT_EQ(popup.selectedRow, velocity);
    const int rowY = editor->canvas.getLocalPoint(velocity, juce::Point<int>()).y;
    EXPECT_EQ(rowY, 64 + 83 + 14 + 55);
    EXPECT_EQ(popup.getY(), rowY - 20);
    EXPECT_EQ(popup.pointerTop(), 20);
    // Scrolled down a little: the popup follows its row.
    panel().viewport.setViewPosition(0, 30);
    EXPECT_EQ(popup.getY(), rowY - 30 - 20);
    // So far that the row leaves the top: the popup stops at the viewport's y - 20.
    panel().viewport.setViewPosition(0, panel().content.getHeight());
    EXPECT_EQ(popup.getY(), 63);
}

TEST_F(ModSelect, ClicksInAnotherEditorLeaveThisOneAlone)
{
    enterSelectMode();
    addRoute(lfo1(), cutoff1(), 5000);
    selectDestination(cutoff1());
    auto* lfo = rowOf(panel(), "Controllers 1", "LFO 1");
    globalClick(panel(), lfo->label, { 100.0f, 20.0f });
    ASSERT_TRUE(lfo->selected);

    BrevinaProcessor otherProcessor;
    otherProcessor.preferencesFile().setPrefValue("welcomeShown", "1");
    BrevinaEditor other(otherProcessor);
    other.setVisible(true);
    other.setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
    brevina::LayerPanel::selectDestination(otherProcessor.engine().modulation(), cutoff1());
    other.modSelectPanel->dirty = true;
    other.timerCallback(BrevinaEditor::UI_REFRESH_TIMER);
    testsupport::paint(*other.modSelectPanel);
    auto* otherRow = rowOf(*other.modSelectPanel, "Controllers 1", "LFO 2");
    ASSERT_NE(otherRow, nullptr);
    // The desktop hands every listening panel of the process the other window's events.
    for (auto* e : { editor.get(), &other })
    {
        e->modSelectPanel->mouseDown(eventOn(otherRow->label, { 100.0f, 20.0f }));
        e->modSelectPanel->mouseUp(eventOn(otherRow->label, { 100.0f, 20.0f }));
    }
    EXPECT_TRUE(otherRow->selected);
    EXPECT_TRUE(lfo->selected);
    EXPECT_TRUE(editor->modDetails->isVisible());
    EXPECT_EQ(editor->modDetails->selectedRow, lfo);
    // And a click in the other editor's page does not deselect here.
    editor->modSelectPanel->mouseUp(eventOn(*other.synth1Panel, { 5.0f, 5.0f }));
    EXPECT_TRUE(lfo->selected);
    other.setModMode(BrevinaEditor::MOD_MODE_OFF, -1);
}

TEST_F(ModSelect, LeavingTheModeReleasesTheGlobalListener)
{
    enterSelectMode();
    EXPECT_TRUE(panel().isListening());
    editor->setModMode(BrevinaEditor::MOD_MODE_SELECT, -1); // the same mode again: off
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(panel().isListening());
}
} // namespace
} // namespace sidepaneltest
