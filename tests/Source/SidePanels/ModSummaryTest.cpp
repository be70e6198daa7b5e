// The route summary on a real editor: both views built from the cells, the order of rows,
// the focus source, ticks, "Clear Disabled Mods", "+ New Destination" and view switches with
// the popup open.

#include "SidePanelFixture.h"

#include "SynthPanel.h"

namespace sidepaneltest
{
namespace
{
// Each test drives a real editor: openShown creates it, addRoute fills cells, enterSummary
// switches the mode, and the rows are then read back from the panel's sections. The helpers go
// through the editor pointer, so none of them may run before openShown.
class ModSummary : public SidePanelTest
{
protected:
    brevina::SectionPanelModSummary& panel() { return *editor->modSummaryPanel; }
    int lfo1() { return sourceKey("Cntrl 1", "LFO 1"); }
    int cutoff1() { return destinationKey("Synth 1 LPF Cutoff"); }
    int hpf1() { return destinationKey("Synth 1 HPF Cutoff"); }
    void enterSummary(int focus = -1)
    {
        // A focus of -1 asks for no particular source. The tick belongs to the switch, because the
        // panel rebuilds its sections on the timer and a test that reads them earlier sees the old
        // ones.
        editor->setModMode(BrevinaEditor::MOD_MODE_SUMMARY, focus);
        tickTimer();
    }
    juce::StringArray titles()
    {
        juce::StringArray t;
        for (auto* s : panel().sections)
            t.add(s->title);
        return t;
    }
    juce::StringArray rowTexts(int group)
    {
        juce::StringArray t;
        for (auto* r : panel().sections[group]->options)
            t.add(r->label.getText());
        return t;
    }
};

TEST_F(ModSummary, NoRoutesShowsOnlyTheFrame)
{
    openShown();
    enterSummary();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().sections.size(), 0);
    EXPECT_EQ(panel().viewport.getHeight(), 0);
    EXPECT_EQ(panel().header.getText(), "Mod Summary");
    EXPECT_TRUE(panel().destinationsButton.getToggleState());
    EXPECT_FALSE(panel().sourcesButton.getToggleState());
    // This works out to (16, 1087, 321, 42): 16 free at the left, right and bottom of a panel that
    // is 353 by 1145.
    EXPECT_EQ(panel().clearButton.getBounds(), juce::Rectangle<int>(16, 1145 - 58, 353 - 32, 42));
}

TEST_F(ModSummary, OneLfoToTwoCutoffsInBothViews)
{
    openShown();
    addRoute(lfo1(), cutoff1(), 5000);
    addRoute(lfo1(), hpf1(), 2000);
    enterSummary();
    EXPECT_EQ(titles(), juce::StringArray({ "Synth 1 LPF Cutoff", "Synth 1 HPF Cutoff" }));
    for (int g = 0; g < 2; ++g)
    {
        ASSERT_EQ(rowTexts(g), juce::StringArray({ "Cntrl 1 LFO 1" }));
        auto* row = static_cast<brevina::SectionOptionMod*>(panel().sections[g]->options[0]);
        EXPECT_EQ(row->colour, ZKLookAndFeel::MOD_GROUP_LFO_COLOUR);
        EXPECT_TRUE(row->checkbox.getToggleState());
        // Route amounts are given in ten-thousandths, so 5000 reads back as 0.5 and 2000 as 0.2.
        EXPECT_FLOAT_EQ(row->amount, g == 0 ? 0.5f : 0.2f);
    }
    // The loop passes with no buttons as well as with hidden ones; only a visible button in the
    // destination view fails.
    for (auto* b : panel().newDestinationButtons)
        EXPECT_FALSE(b->isVisible());

    panel().buttonClicked(&panel().sourcesButton);
    tickTimer();
    EXPECT_EQ(titles(), juce::StringArray({ "Cntrl 1 LFO 1" }));
    EXPECT_EQ(rowTexts(0), juce::StringArray({ "Synth 1 LPF Cutoff", "Synth 1 HPF Cutoff" }));
    for (auto* r : panel().sections[0]->options)
        EXPECT_EQ(r->colour, ZKLookAndFeel::MOD_GROUP_LFO_COLOUR);
    ASSERT_EQ(panel().newDestinationButtons.size(), 1);
    auto* button = panel().newDestinationButtons[0];
    EXPECT_TRUE(button->isVisible());
    // The button carries its section's source key as text in the component ID, which ties a click
    // to the source to arm.
    EXPECT_EQ(button->getComponentID(), juce::String(lfo1()));
    // Row bounds are relative to their section, so the section's own y is added before comparing
    // with the button, which lies in the list's coordinates.
    const auto lastRow = panel().sections[0]->options[1]->getBoundsInParent().getBottom() + panel().sections[0]->getY();
    EXPECT_EQ(button->getY(), lastRow + 5);
    // With two rows this makes 65 + 110 + 3 + 60 = 238; each further row adds 55.
    EXPECT_EQ(panel().sections[0]->getHeight(), 65 + 2 * 55 + 3 + 60);
}

TEST_F(ModSummary, GlobalSourcesComeFirst)
{
    openShown();
    const int velocity = sourceKey("Global", "Velocity");
    const int filterEnv = sourceKey("Cntrl 1", "Filter Env");
    const int cv1 = sourceKey("CV", "CV1");
    // The routes go in as CV, envelope, LFO, velocity, which is not the order expected below, so
    // the rows cannot simply follow the order of insertion.
    addRoute(cv1, cutoff1(), 5000);
    addRoute(filterEnv, cutoff1(), 5000);
    addRoute(lfo1(), cutoff1(), 5000);
    addRoute(velocity, cutoff1(), 5000);
    enterSummary();
    ASSERT_EQ(titles(), juce::StringArray({ "Synth 1 LPF Cutoff" }));
    // Rows for Global and CV sources show the bare name, while Cntrl sources keep their group as a
    // prefix.
    EXPECT_EQ(rowTexts(0), juce::StringArray({ "Velocity", "Cntrl 1 Filter Env", "Cntrl 1 LFO 1", "CV1" }));
}

TEST_F(ModSummary, OpeningForASourceWithoutRoutesShowsItExpandedOnTop)
{
    openShown();
    addRoute(lfo1(), cutoff1(), 5000);
    addRoute(sourceKey("Global", "Modwheel"), hpf1(), 5000);
    const int lfo3 = sourceKey("Cntrl 2", "LFO 3");
    // The controllers page's source button.
    enterSummary(lfo3);
    EXPECT_FALSE(panel().byDestination);
    EXPECT_TRUE(panel().sourcesButton.getToggleState());
    // The focused source leads although it has no route. The others keep their usual order, with
    // Global ahead of Cntrl 1 even though the LFO route was added first.
    ASSERT_EQ(titles(), juce::StringArray({ "Cntrl 2 LFO 3", "Global Modwheel", "Cntrl 1 LFO 1" }));
    EXPECT_FALSE(panel().sections[0]->collapsed);
    EXPECT_EQ(panel().sections[0]->options.size(), 0);
    EXPECT_TRUE(panel().newDestinationButtons[0]->isVisible());
    EXPECT_EQ(panel().newDestinationButtons[0]->getComponentID(), juce::String(lfo3));
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_TRUE(panel().sections[i]->collapsed);
        // Buttons and sections share an index, and a collapsed section hides its button.
        EXPECT_FALSE(panel().newDestinationButtons[i]->isVisible());
    }
    EXPECT_EQ(panel().focusSourceKey, -1); // consumed by the build
}

TEST_F(ModSummary, UntickKeepsTheRowAndClearDisabledModsRemovesIt)
{
    openShown();
    addRoute(lfo1(), cutoff1(), 5000);
    addRoute(lfo1(), hpf1(), 5000);
    enterSummary();
    auto* row = panel().sections[0]->options[0];
    tick(*row);
    EXPECT_TRUE(editor->modSelectPanel->dirty);
    EXPECT_EQ(mod().queuedCommandBytes(), 32);
    // The untick has only queued a command so far. The block applies it to the cells and the tick
    // then brings the panel up to date, so the two calls must stay in this order.
    renderBlock();
    tickTimer();
    ASSERT_EQ(panel().sections.size(), 2);
    EXPECT_FALSE(panel().sections[0]->options[0]->checkbox.getToggleState());
    // Disabling clears the tick but leaves the cell stored, which is why the row survives until
    // the clear.
    EXPECT_TRUE(cell(lfo1(), cutoff1()).isStored());

    panel().buttonClicked(&panel().clearButton);
    // Taking the commands empties the queue, so the one inspected here has to be posted again
    // below or the clear would never reach the cells.
    auto commands = takeCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].type, 7);
    // Row and column are both -1: the command names no single cell.
    EXPECT_EQ(commands[0].record.sourceRow, -1);
    EXPECT_EQ(commands[0].record.destinationColumn, -1);
    EXPECT_EQ(commands[0].record.directAmount, 10000);
    mod().postCommand(commands[0]);
    renderBlock();
    tickTimer();
    EXPECT_EQ(titles(), juce::StringArray({ "Synth 1 HPF Cutoff" }));
    EXPECT_FALSE(cell(lfo1(), cutoff1()).isStored());
}

TEST_F(ModSummary, NewDestinationThenAKnobClickAddsTheRouteWithinOneTick)
{
    openShown();
    addRoute(lfo1(), cutoff1(), 5000);
    enterSummary(lfo1());
    ASSERT_EQ(panel().newDestinationButtons.size(), 1);
    panel().buttonClicked(panel().newDestinationButtons[0]);
    EXPECT_TRUE(mod().sourceArmed.load());
    EXPECT_EQ(mod().armedSourceKey, lfo1());
    EXPECT_FALSE(mod().armedSourceIsGlobal.load());
    // A click on the layer-1 resonance knob completes the route.
    auto* knob = editor->synth1Panel->knob("LowPassRes");
    ASSERT_NE(knob, nullptr);
    // Both flags are reset so that the end of the drag counts as a plain click: no value was
    // changed and no context gesture is under way.
    editor->synth1Panel->valueChangedDuringDrag = false;
    editor->synth1Panel->contextGesture = false;
    editor->synth1Panel->sliderDragEnded(&knob->knob);
    EXPECT_FALSE(mod().sourceArmed.load());
    renderBlock();
    tickTimer();
    EXPECT_EQ(rowTexts(0).joinIntoString("|"), "Synth 1 LPF Cutoff|Synth 1 LPF Res"); // rows only grow until a rebuild
    EXPECT_TRUE(panel().sections[0]->options[1]->checkbox.getToggleState());
    EXPECT_TRUE(cell(lfo1(), destinationKey("Synth 1 LPF Res")).isEnabled());
}

TEST_F(ModSummary, AViewSwitchWithThePopupOpenLeavesNoPointerToADeletedRow)
{
    openShown();
    addRoute(lfo1(), cutoff1(), 5000);
    enterSummary();
    auto* row = panel().sections[0]->options[0];
    globalClick(panel(), row->label, { 100.0f, 20.0f });
    ASSERT_EQ(editor->modDetails->selectedRow, row);
    ASSERT_TRUE(editor->modDetails->isVisible());
    panel().buttonClicked(&panel().sourcesButton);
    // The selection must be gone right after the click, because the old rows are deleted on the
    // next tick and the popup holds a plain pointer to one of them.
    EXPECT_EQ(editor->modDetails->selectedRow, nullptr);
    EXPECT_FALSE(editor->modDetails->isVisible());
    tickTimer(); // deletes the old rows
    // Updating, moving and painting the popup would each touch the deleted row if the pointer had
    // been kept.
    editor->modDetails->updateValues();
    editor->modDetails->updatePosition({ 0, 83 });
    testsupport::paint(*editor->modDetails);
    // A preset change rebuilds too.
    row = panel().sections[0]->options[0];
    globalClick(panel(), row->label, { 100.0f, 20.0f });
    ASSERT_EQ(editor->modDetails->selectedRow, row);
    editor->activePresetChanged("Init");
    tickTimer();
    EXPECT_EQ(editor->modDetails->selectedRow, nullptr);
    editor->modDetails->updateValues();
}

TEST_F(ModSummary, AFullRingStillRebuildsFromTheUnchangedCells)
{
    openShown();
    addRoute(lfo1(), cutoff1(), 5000);
    enterSummary();
    auto filler = brevina::routes::command(zelk::ModCommandType::disable, 0, 0);
    // Posting returns false once the ring is full, which ends the loop and makes the next posts
    // from the panel fail too.
    while (mod().postCommand(filler))
    {
    }
    panel().buttonClicked(&panel().clearButton);
    EXPECT_TRUE(panel().rebuildPending);
    // This flips the checkbox on screen, but its command finds no room either, so the cell stays
    // enabled.
    tick(*panel().sections[0]->options[0]);
    tickTimer();
    takeCommands();
    ASSERT_EQ(panel().sections.size(), 1);
    // No block was rendered, so the cells never changed. The rebuilt row takes its tick from the
    // cell and not from the checkbox clicked before.
    EXPECT_TRUE(panel().sections[0]->options[0]->checkbox.getToggleState());
}
} // namespace
} // namespace sidepaneltest
