// The Advanced page and its undoable actions: each edit one named transaction; undo and redo
// restore the patch, the processor and the controls, also after the editor was closed.

#include "SettingsFixture.h"

#include <thread>

namespace settingstest
{
using Page = brevina::SettingsPanelAdvanced;

namespace
{
// Hold is visible in two places: the raw parameter value here and the patch's own copy below.
// Tests render a block before reading the patch's copy.
float holdValue(BrevinaProcessor& p) { return p.state().getRawParameterValue("syn_hold_t")->load(); }
bool holdParamOn(BrevinaProcessor& p) { return p.patch().holdParam->value.load() != 0.0f; }
float baseTuning(BrevinaProcessor& p) { return p.patch().tuningParam->value.load(); }
} // namespace

class AdvancedTest : public SettingsTest
{
protected:
    // Opens an editor if there is none, so it also works after close(). Each call clicks the tab
    // and brings the page to the front. The reference dies with the editor and must be fetched
    // again after a reopen.
    Page& page()
    {
        if (editor == nullptr)
            open();
        return showTab(1).advanced;
    }
    // Names the transaction that the next undo would revert, so after a redo it is the redone one
    // again.
    juce::String lastName() { return processor->undoManager.getUndoDescription(); }
    int transactions() { return processor->undoManager.getUndoDescriptions().size(); }
    // The base SetUp creates the processor and has to come first. Clearing the history last lets
    // each test count its transactions from zero.
    void SetUp() override
    {
        SettingsTest::SetUp();
        processor->prepareToPlay(44100.0, 256);
        processor->undoManager.clearUndoHistory();
    }
};

TEST_F(AdvancedTest, RowsSitWhereTheLayoutPutsThem)
{
    auto& a = page();
    // Toggles share the column at x 310 and successive rows lie 50 pixels apart: 96, 146, 196.
    EXPECT_EQ(a.holdToggle.getBounds(), juce::Rectangle<int>(310, 96, 64, 40));
    EXPECT_EQ(a.accentToggle.getBounds(), juce::Rectangle<int>(310, 146, 64, 40));
    EXPECT_EQ(a.glideToggle.getBounds(), juce::Rectangle<int>(310, 196, 64, 40));
    EXPECT_EQ(a.duophonicTitle.getBounds(), juce::Rectangle<int>(26, 258, 280, 40));
    EXPECT_EQ(a.duophonicToggle.getBounds(), juce::Rectangle<int>(310, 326, 64, 40));
    EXPECT_EQ(a.modeLabel.getBounds(), juce::Rectangle<int>(26, 376, 200, 40));
    EXPECT_EQ(a.modeCombo.getBounds(), juce::Rectangle<int>(198, 376, 172, 40));
    EXPECT_EQ(a.tuningTitle.getBounds(), juce::Rectangle<int>(26, 438, 374, 60));
    EXPECT_EQ(a.tuningSlider.getBounds(), juce::Rectangle<int>(26, 456, 348, 60));
    EXPECT_EQ(a.tuningSlider.getTextFromValue(440.0), "440.00 Hz");
    EXPECT_EQ(a.tuningSlider.getMinimum(), 430.0);
    EXPECT_EQ(a.tuningSlider.getMaximum(), 450.0);
    EXPECT_EQ(a.modeCombo.getText(), "Alternating");
    // Filling the controls from the patch must not look like a user's edit, or every opening would
    // add undo steps.
    EXPECT_EQ(transactions(), 0) << "opening and synchronising record nothing";
}

// Every switch: the click's transaction, then undo and redo, checked on patch or processor
// and on the toggle.
TEST_F(AdvancedTest, SwitchesAreNamedTransactionsThatUndoAndRedo)
{
    auto& a = page();
    struct Case
    {
        const char* name;
        juce::Button* toggle;
        std::function<bool()> state;
    };
    auto& patch = processor->patch();
    // Duophonic and glide are read through their requested values because no block is rendered in
    // this test. Tests that read the applied getPolyphonic() render a block first.
    const Case cases[] = {
        { "duophonic", &a.duophonicToggle, [&patch] { return patch.requestedPolyphonic(); } },
        { "hold", &a.holdToggle, [this] { return holdValue(*processor) != 0.0f; } },
        { "defaultAccent", &a.accentToggle, [&patch] { return patch.accentDefaultEnabled.load() != 0; } },
        { "glideOnLegato", &a.glideToggle, [&patch] { return patch.requestedGlideOnLegato(); } },
    };
    for (const auto& c : cases)
    {
        // The starting state is read, not assumed, and both the expected name and the expected
        // result derive from it: a switch that starts on must give "to off".
        const bool before = c.state();
        ASSERT_EQ(c.toggle->getToggleState(), before) << c.name;
        click(*c.toggle);
        const juce::String name = juce::String("set ") + c.name + " to " + (before ? "off" : "on");
        EXPECT_EQ(lastName(), name);
        EXPECT_EQ(c.state(), !before) << c.name;
        ASSERT_TRUE(processor->undoManager.undo());
        EXPECT_EQ(c.state(), before) << c.name;
        // The toggle is checked as well as the state, since undo has to bring the visible control
        // back without a new click.
        EXPECT_EQ(c.toggle->getToggleState(), before) << c.name;
        ASSERT_TRUE(processor->undoManager.redo());
        EXPECT_EQ(c.state(), !before) << c.name;
        EXPECT_EQ(c.toggle->getToggleState(), !before) << c.name;
        EXPECT_EQ(lastName(), name) << "redo makes no second transaction";
    }
    // One transaction for each of the four switches; the undo and redo pairs leave the count
    // unchanged.
    EXPECT_EQ(transactions(), 4);
}

TEST_F(AdvancedTest, HoldUndoStaysOffAtTheNextBlock)
{
    auto& a = page();
    click(a.holdToggle);
    renderBlock();
    EXPECT_TRUE(holdParamOn(*processor));
    processor->undoManager.undo();
    // A block is rendered after the undo to check that processing does not bring the old "on" back
    // into the parameter.
    renderBlock();
    EXPECT_EQ(holdValue(*processor), 0.0f);
    EXPECT_FALSE(holdParamOn(*processor));
    EXPECT_FALSE(a.holdToggle.getToggleState());
    processor->undoManager.redo();
    renderBlock();
    EXPECT_TRUE(holdParamOn(*processor));
    EXPECT_TRUE(a.holdToggle.getToggleState());
}

TEST_F(AdvancedTest, AccentOffCutsBothAccentPorts)
{
    auto& a = page();
    auto& patch = processor->patch();
    ASSERT_TRUE(a.accentToggle.getToggleState());
    click(a.accentToggle);
    EXPECT_EQ(lastName(), "set defaultAccent to off");
    renderBlock(); // the graph takes the change at its next block
    for (int port : { 201, 464 })
    {
        // The cut is a scale of 0 with scaling still enabled; switching the scaling off would be a
        // different state.
        EXPECT_EQ(patch.getPort(port).scaleEnabled.load(), 1.0f) << port;
        EXPECT_EQ(patch.getPort(port).scale.load(), 0.0f) << port;
    }
    EXPECT_EQ(patch.accentDefaultEnabled.load(), 0);
    processor->undoManager.undo();
    renderBlock();
    for (int port : { 201, 464 })
        EXPECT_EQ(patch.getPort(port).scale.load(), 1.0f) << port;
    EXPECT_EQ(patch.accentDefaultEnabled.load(), 1);
}

TEST_F(AdvancedTest, TuningDragsAreOneTransactionEach)
{
    auto& a = page();
    auto& patch = processor->patch();
    // The slider is set from code, so the drag callbacks are called by hand. Start and end enclose
    // the change to make it one transaction, and the synchronous notification makes sure the value
    // has arrived before the drag ends.
    const auto drag = [&a](double to)
    {
        a.sliderDragStarted(&a.tuningSlider);
        a.tuningSlider.setValue(to, juce::sendNotificationSync);
        a.sliderDragEnded(&a.tuningSlider);
    };
    drag(445.0);
    EXPECT_EQ(lastName(), "set tuning to 445");
    // The base frequency follows at once, before any block is rendered.
    EXPECT_FLOAT_EQ(patch.baseFreq.load(), 445.0f);
    processor->undoManager.undo();
    renderBlock(); // the tuning parameter follows at the next block
    EXPECT_FLOAT_EQ(patch.baseFreq.load(), 440.0f);
    EXPECT_EQ(baseTuning(*processor), 0.0f);
    EXPECT_EQ(a.tuningSlider.getTextFromValue(a.tuningSlider.getValue()), "440.00 Hz");

    drag(450.0);
    EXPECT_EQ(lastName(), "set tuning to 450");
    renderBlock();
    // The parameter is half the base-2 logarithm of the ratio to 440 Hz: log2(450 / 440) is about
    // 0.03242, and half of that is 0.01621.
    EXPECT_NEAR(baseTuning(*processor), 0.016210794f, 1e-7f);
    processor->undoManager.undo();
    renderBlock();
    EXPECT_EQ(baseTuning(*processor), 0.0f);
    processor->undoManager.redo();
    renderBlock();
    EXPECT_FLOAT_EQ(patch.baseFreq.load(), 450.0f);
    EXPECT_NEAR(baseTuning(*processor), 0.016210794f, 1e-7f);

    // Fractions are kept in the text, whereas whole values such as 445 appear without decimals in
    // the transaction names above.
    EXPECT_EQ(Page::tuningText(441.25), "441.25");
    // Below 440 Hz the offset is negative, and at 440 it is exactly zero because the logarithm of
    // 1 is 0.
    EXPECT_NEAR(Page::baseTuningFor(430.0f), -0.01658f, 1e-5f);
    EXPECT_EQ(Page::baseTuningFor(440.0f), 0.0f);
}

TEST_F(AdvancedTest, AModifierHeldGivesHundredthSteps)
{
    auto& a = page();
    // This JUCE value is static and shared by the whole process, so it has to be reset before the
    // test ends or later tests would see Shift held.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    a.sliderDragStarted(&a.tuningSlider);
    EXPECT_TRUE(a.fineStepActive);
    EXPECT_NEAR(a.tuningSlider.getInterval(), 0.01, 1e-6);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // The value change is what makes the page look at the modifier again. With Shift released, the
    // interval returns from 0.01 to 1 while the drag is still going on.
    a.tuningSlider.setValue(441.0, juce::sendNotificationSync);
    EXPECT_FALSE(a.fineStepActive) << "released in the middle of the drag";
    EXPECT_NEAR(a.tuningSlider.getInterval(), 1.0, 1e-6);
    a.sliderDragEnded(&a.tuningSlider);
}

TEST_F(AdvancedTest, VoiceAllocationPicks)
{
    auto& a = page();
    auto& patch = processor->patch();
    a.modeCombo.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(lastName(), "set voiceallocation to 3");
    EXPECT_EQ(patch.getVoiceAllocationMode(), 3);
    const int count = transactions();
    // A JUCE combo box sends no change for the id it already shows, so no action reaches the undo
    // manager.
    a.modeCombo.setSelectedId(3, juce::sendNotificationSync); // already selected: no change
    EXPECT_EQ(transactions(), count);
    processor->undoManager.undo();
    EXPECT_EQ(patch.getVoiceAllocationMode(), 1);
    EXPECT_EQ(a.modeCombo.getSelectedId(), 1);
    processor->undoManager.redo();
    EXPECT_EQ(a.modeCombo.getSelectedId(), 3);

    // A preset load's mode shows at the next synchronisation, without an undo entry.
    patch.changeVoiceAllocationMode(2);
    const int before = transactions();
    // The combo has to be set without a notification here; otherwise the synchronisation would
    // record the preset's mode as a user edit.
    a.syncState();
    EXPECT_EQ(a.modeCombo.getSelectedId(), 2);
    EXPECT_EQ(transactions(), before);
}

TEST_F(AdvancedTest, HiddenOrNotReady)
{
    auto& a = page();
    auto& patch = processor->patch();
    click(a.duophonicToggle);
    ASSERT_TRUE(a.duophonicToggle.getToggleState());
    // The switch was just turned on, so a toggle that now reads off can only come from the ready
    // flag.
    graph().ready.store(false);
    a.syncState();
    EXPECT_FALSE(a.duophonicToggle.getToggleState()) << "not ready reads off";
    graph().ready.store(true);

    click(*overlay().tab(2)); // the page hidden
    patch.changeVoiceAllocationMode(3);
    a.syncState();
    // The patch is at mode 3 by now, but syncState() leaves a hidden page alone and the combo
    // keeps its old selection.
    EXPECT_EQ(a.modeCombo.getSelectedId(), 1) << "hidden: nothing changes";
}

// The same mode again changes nothing on the patch: held voices keep sounding.
TEST_F(AdvancedTest, TheSameModeLeavesTheVoicesSounding)
{
    // Called only to open the editor with this page; the returned reference is not needed.
    page();
    auto& patch = processor->patch();
    juce::MidiBuffer notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 48, 0.8f), 0);
    juce::AudioBuffer<float> buffer(2, 256);
    processor->processBlock(buffer, notes);
    // The sum is above zero while either of the two values is, so the test need not know which one
    // the note took.
    const auto gate = [&patch] { return patch.getPort(769).main[0][0] + patch.getPort(769).main[0][1]; };
    ASSERT_GT(gate(), 0.0f);
    Page::SetVoiceAllocationModeAction same(processor.get(), 1, 1);
    // Performing the action directly bypasses the undo manager and the combo, which would have
    // filtered out an unchanged mode.
    same.perform();
    renderBlock();
    EXPECT_GT(gate(), 0.0f);
    Page::SetVoiceAllocationModeAction change(processor.get(), 3, 1);
    change.perform();
    // The voices are switched off during rendering, so the gate is read only after a block.
    renderBlock();
    EXPECT_EQ(gate(), 0.0f) << "a real change switches them off";
}

// An undo after the editor went applies to the patch; the page of the next editor follows.
TEST_F(AdvancedTest, UndoAfterTheEditorClosed)
{
    click(page().duophonicToggle);
    ASSERT_TRUE(processor->patch().requestedPolyphonic());
    // Destroys the editor together with the page that made the action. The undo below therefore
    // has to work through the processor alone.
    close();
    ASSERT_TRUE(processor->undoManager.undo());
    EXPECT_FALSE(processor->patch().requestedPolyphonic());
    open();
    // A new page object; the one clicked above no longer exists.
    auto& fresh = page();
    EXPECT_FALSE(fresh.duophonicToggle.getToggleState());
    ASSERT_TRUE(processor->undoManager.redo());
    // getPolyphonic() is the applied value, so the redone request needs a block before it shows.
    renderBlock();
    EXPECT_TRUE(processor->patch().getPolyphonic());
    EXPECT_TRUE(fresh.duophonicToggle.getToggleState());
}

// A change made on the page after a load is what a save then reports.
TEST_F(AdvancedTest, ASaveReportsThePagesChangeNotTheLastLoad)
{
    processor->loadInitState();
    renderBlock();
    auto& a = page();
    // Both clicks are expected to switch on, which relies on the init state having these two
    // settings off.
    click(a.duophonicToggle);
    click(a.glideToggle);
    renderBlock();
    EXPECT_TRUE(processor->patch().getPolyphonic()) << "the load's pending write does not undo it";
    const auto saved = processor->getStateForSaving();
    EXPECT_TRUE(static_cast<bool>(saved.getProperty("duophonicEnabled"))) << saved.toXmlString();
    EXPECT_TRUE(static_cast<bool>(saved.getProperty("glideOnLegatoEnabled")));
}

// A mode change while another thread renders held notes: the voices are reset within one
// block (on the audio thread), and nothing races.
TEST_F(AdvancedTest, AModeChangeWhileRendering)
{
    auto& a = page();
    auto& patch = processor->patch();
    // Reads plain floats that rendering writes, so it may be called only while the audio thread is
    // not running.
    const auto gate = [&patch] {
        const auto& g = patch.getPort(769).main[0];
        return g[0] + g[1] + g[2] + g[3];
    };
    juce::MidiBuffer notes;
    notes.addEvent(juce::MidiMessage::noteOn(1, 48, 0.8f), 0);
    notes.addEvent(juce::MidiMessage::noteOn(1, 55, 0.8f), 1);
    juce::AudioBuffer<float> buffer(2, 256);
    processor->processBlock(buffer, notes);
    ASSERT_GT(gate(), 0.0f) << "two notes held";
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // Uses its own buffers and shares only the processor and the two atomics. No ASSERT may be
    // placed before the join: it would return early, and destroying a joinable std::thread
    // terminates the program.
    std::thread audio([&] {
        juce::AudioBuffer<float> b(2, 256);
        juce::MidiBuffer none;
        while (!stop.load())
        {
            processor->processBlock(b, none);
            ++blocks;
        }
    });
    // Makes sure rendering is really under way before the mode changes.
    while (blocks.load() < 2)
        std::this_thread::yield();
    a.modeCombo.setSelectedId(2, juce::sendNotificationSync);
    const int at = blocks.load();
    // Two more blocks are needed because one may already have been running when the mode changed.
    // If the count was 10, block 11 could have started before the change, but block 12 started
    // after it.
    while (blocks.load() < at + 2)
        std::this_thread::yield();
    stop.store(true);
    // The join has to precede the checks below, as it makes the audio thread's last writes visible
    // here and ends all access to the port.
    audio.join();
    EXPECT_EQ(processor->patch().getVoiceAllocationMode(), 2);
    EXPECT_EQ(gate(), 0.0f) << "every voice off after the change";
}
} // namespace settingstest
