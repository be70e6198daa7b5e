// The overlay: tab and page placement, the painted bars and tab looks, selection and refresh.

#include "SettingsFixture.h"

namespace settingstest
{
namespace
{
// Gives the colour expected where a translucent colour is painted on an opaque one. The upper
// colour comes first in the arguments, the reverse of overlaidWith().
juce::Colour over(juce::Colour top, juce::Colour below) { return below.overlaidWith(top); }
} // namespace

TEST_F(SettingsTest, TabsAndPagesSitWhereTheLayoutPutsThem)
{
    open();
    auto& o = overlay();
    ASSERT_EQ(o.getBounds(), juce::Rectangle<int>(1344, 64, 704, 1145));
    const char* captions[] = { "Advanced", "Configuration", "MIDI Connection", "MIDI Control", "Share", "Manual", "About" };
    // Tabs and pages are numbered from 1, the captions array from 0. Tabs are 48 high at a step of
    // 52, so tab 3 starts at 28 + 52 * 2 = 132.
    for (int n = 1; n <= SettingsPanel::tabCount; ++n)
    {
        EXPECT_EQ(o.tab(n)->getBounds(), juce::Rectangle<int>(452, 28 + 52 * (n - 1), 230, 48)) << n;
        EXPECT_EQ(o.tab(n)->getButtonText(), captions[n - 1]);
        EXPECT_EQ(o.tab(n)->getName(), captions[n - 1]);
        EXPECT_FALSE(o.tab(n)->getWantsKeyboardFocus());
        EXPECT_EQ(o.page(n)->getBounds(), juce::Rectangle<int>(6, 0, 400, 1145)) << n;
        EXPECT_FALSE(o.page(n)->isVisible()) << "no page before the first opening";
    }
    // 0 stands for no selection, which is why the pages above are all hidden although they already
    // have their bounds.
    EXPECT_EQ(o.selectedTab, 0);
}

TEST_F(SettingsTest, PaintsTheBarsAndTheTabLooks)
{
    open();
    auto& o = showTab(2);
    const auto background = ZKLookAndFeel::MENU_BACKGROUND, bar = ZKLookAndFeel::MENU_SEPARATOR,
               selected = ZKLookAndFeel::SETTING_SELECTED;
    // Forces the pressed look without a mouse event, so a single image shows a selected, a pressed
    // and an idle tab.
    o.tab(3)->setState(juce::Button::buttonDown);
    const auto image = testsupport::paint(o);
    // Tabs 2, 3 and 4 start at y = 80, 132 and 184, and adding 24 probes them at half height. At x
    // = 460 the probe is 8 pixels inside the tab's left edge.
    EXPECT_TRUE(testsupport::probes(image, { { "top bar", { 200, 1 }, bar.getARGB() },
                                             { "left bar", { 1, 600 }, bar.getARGB() },
                                             { "separator", { 420, 900 }, bar.getARGB() },
                                             { "beside the separator", { 424, 900 }, background.getARGB() },
                                             { "under the pages", { 300, 1100 }, background.getARGB() },
                                             { "tab on: opaque", { 460, 80 + 24 }, selected.withAlpha(1.0f).getARGB() },
                                             { "tab off: nothing", { 460, 184 + 24 }, background.getARGB() },
                                             { "tab pressed: half", { 460, 132 + 24 },
                                               over(selected.withAlpha(static_cast<juce::uint8>(0x80)), background).getARGB() } }));
    o.tab(3)->setState(juce::Button::buttonNormal);
}

TEST_F(SettingsTest, SelectionEdgeCases)
{
    auto& e = open();
    auto& o = overlay();
    // Writes visible pages and lit tabs as two strings of seven characters. "--3---- --3----"
    // therefore also proves that the six others are off in both.
    const auto shown = [&o]
    {
        juce::String pages, tabs;
        for (int n = 1; n <= SettingsPanel::tabCount; ++n)
        {
            pages << (o.page(n)->isVisible() ? juce::String(n) : "-");
            tabs << (o.tab(n)->getToggleState() ? juce::String(n) : "-");
        }
        return pages + " " + tabs;
    };

    // Visible with no tab selected: no page, every tab off.
    o.setVisible(true);
    o.update();
    EXPECT_EQ(shown(), "------- -------");
    // Hidden again so that the toggle below opens the overlay and does not close it.
    o.setVisible(false);

    // The first opening shows "Advanced".
    e.toggleSettingsPanel();
    EXPECT_EQ(o.selectedTab, 1);
    EXPECT_EQ(shown(), "1------ 1------");

    // Clicking the selected tab keeps it; tab 3 after tab 2 shows only page 3.
    click(*o.tab(1));
    EXPECT_EQ(shown(), "1------ 1------");
    click(*o.tab(2));
    click(*o.tab(3));
    EXPECT_EQ(shown(), "--3---- --3----");

    // Closing and reopening comes back to the page last shown.
    e.toggleSettingsPanel();
    EXPECT_FALSE(o.isVisible());
    e.toggleSettingsPanel();
    EXPECT_EQ(shown(), "--3---- --3----");

    // A button that is no tab leaves the selection alone.
    juce::TextButton stranger;
    // The handler is called directly with a button that is not among the overlay's tabs, so its
    // lookup finds no match.
    o.buttonClicked(&stranger);
    EXPECT_EQ(o.selectedTab, 3);
}

TEST_F(SettingsTest, HiddenTheTimerChangesNothing)
{
    auto& e = open();
    auto& o = showTab(2);
    e.toggleSettingsPanel(); // closed on Configuration
    ASSERT_FALSE(o.isVisible());
    // The preference and the range are changed behind the page's back. A refresh that ran while
    // hidden would show up in the toggle or the combo.
    prefs().setPrefValue("knobPositionHighlight", "1");
    graph().pitchBendRange = 24;
    // Set without a click. If the tick refreshed the hidden overlay, page 3 would become visible
    // and page 2 would not.
    o.selectedTab = 3; // as if chosen: a hidden overlay's refresh still shows nothing new
    e.timerCallback(BrevinaEditor::SETTINGS_REFRESH_TIMER);
    for (int n = 1; n <= SettingsPanel::tabCount; ++n)
        EXPECT_EQ(o.page(n)->isVisible(), n == 2) << n << ": the pages keep their flags";
    // Put back before reopening, because the overlay comes back on the selected tab and the last
    // check reads the Configuration page.
    o.selectedTab = 2;
    EXPECT_FALSE(o.config.highlightToggle.getToggleState()) << "not refreshed while hidden";
    EXPECT_NE(o.midiControl.rangeCombo.getSelectedId(), 24);

    // Shown again, the same tick refreshes the page.
    e.toggleSettingsPanel();
    EXPECT_TRUE(o.config.highlightToggle.getToggleState());
}

TEST_F(SettingsTest, ChannelGridsRefreshOnlyWhileTheirPageShows)
{
    auto& e = open();
    auto& o = showTab(2);
    auto& midi = *processor->engine().front().midi;
    // Returns false for a missing cell as well as for one that is off. The checks that expect true
    // are the ones that prove the cell exists.
    auto cellOn = [](ZKJuceMidiChannelGrid& grid, const juce::String& text)
    {
        for (auto* t : grid.toggles)
            if (t->getButtonText() == text)
                return t->getToggleState();
        return false;
    };
    midi.inputChannel.store(5);
    e.timerCallback(BrevinaEditor::SETTINGS_REFRESH_TIMER);
    // The tick does refresh the overlay, which is open on page 2, but the grid on page 3 keeps its
    // old state until its page is shown.
    EXPECT_FALSE(cellOn(o.midi.inputGrid, "5")) << "the grid's page is hidden";
    click(*o.tab(3));
    EXPECT_TRUE(cellOn(o.midi.inputGrid, "5")) << "refreshed by the update that shows it";
    midi.inputChannel.store(9);
    e.timerCallback(BrevinaEditor::SETTINGS_REFRESH_TIMER);
    EXPECT_TRUE(cellOn(o.midi.inputGrid, "9"));
}

TEST_F(SettingsTest, ClosingWithTheOverlayOrAComboListOpenLeavesNothingBehind)
{
    open();
    auto& o = showTab(1);
    o.advanced.modeCombo.showPopup();
    // An open combo list is a window registered outside the overlay, so closing the editor has to
    // take it down explicitly. The count of 1 makes sure there was one to remove.
    EXPECT_EQ(ZKJuceComboBox::activeWindows().size(), 1);
    close();
    EXPECT_EQ(ZKJuceComboBox::activeWindows().size(), 0);
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
    open();
    showTab(4);
    // The same again on another page after a second opening, which also shows that the first close
    // left the processor able to make a new editor.
    overlay().midiControl.rangeCombo.showPopup();
    close();
    EXPECT_EQ(ZKJuceComboBox::activeWindows().size(), 0);
}
} // namespace settingstest
