// The Manual and About pages: their rows, the two addresses through the launcher, quick help
// and the introduction.

#include "SettingsFixture.h"

namespace settingstest
{
TEST_F(SettingsTest, ManualAndAboutRows)
{
    open();
    auto& m = showTab(6).manual;
    // Rows are 42 high with a gap of 10, hence the step of 52: 28, 80, 132, 184. The About page
    // uses the same grid.
    int y = 28;
    for (juce::Component* c : std::initializer_list<juce::Component*> { &m.title, &m.manualButton, &m.quickHelpButton,
                                                                         &m.introductionButton })
    {
        EXPECT_EQ(c->getBounds(), juce::Rectangle<int>(26, y, 345, 42)) << c->getName();
        y += 52;
    }
    auto& a = showTab(7).about;
    EXPECT_EQ(a.versionLabel.getBounds(), juce::Rectangle<int>(26, 80, 345, 42));
    EXPECT_EQ(a.contactButton.getBounds(), juce::Rectangle<int>(26, 132, 345, 42));
#if defined(__x86_64__)
    // The text ends in the processor architecture, so it is compared only on builds for x86-64.
    EXPECT_EQ(a.versionLabel.getText(), "Version: 1.0.1 x64");
#endif
    // Titles and the version label take no action.
    click(a.versionLabel);
    click(a.title);
    EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST_F(SettingsTest, TheTwoAddressesGoThroughTheLauncherAndTheOverlayStays)
{
    open();
    click(showTab(6).manual.manualButton);
    EXPECT_TRUE(overlay().isVisible());
    EXPECT_TRUE(overlay().manual.isVisible());
    click(showTab(7).about.contactButton);
    EXPECT_TRUE(overlay().isVisible());
    // The recording launcher keeps the addresses in click order, Manual first, and one entry per
    // click.
    EXPECT_EQ(launcher.opened, juce::StringArray({ "https://zelk.invalid/m/brevina", "https://zelk.invalid/support" }));
}

TEST_F(SettingsTest, ShowQuickHelpClosesTheRestAndShowsItInFront)
{
    auto& e = open();
    // Modulation select is switched on first so that the button has something to end; the mode
    // must be off afterwards.
    e.setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
    ASSERT_EQ(e.modMode, BrevinaEditor::MOD_MODE_SELECT);
    click(showTab(6).manual.quickHelpButton);
    EXPECT_FALSE(overlay().isVisible());
    EXPECT_EQ(e.modMode, BrevinaEditor::MOD_MODE_OFF);
    EXPECT_EQ(e.libraryShown, 0);
    EXPECT_TRUE(e.quickHelpPanel->isVisible());
    EXPECT_TRUE(e.topMenu->quickHelpToggle.getToggleState());
    auto* parent = e.quickHelpPanel->getParentComponent();
    // JUCE keeps children from back to front, so the last match is the frontmost. Always-on-top
    // children are skipped because they stay above ordinary ones. If nothing matched, index -1
    // would yield a null child and the comparison would fail.
    int front = -1;
    for (int i = 0; i < parent->getNumChildComponents(); ++i)
        if (parent->getChildComponent(i)->isVisible() && !parent->getChildComponent(i)->isAlwaysOnTop())
            front = i;
    EXPECT_EQ(parent->getChildComponent(front), e.quickHelpPanel.get()) << "in front of every ordinary child";

    // Reopening the overlay shows the Manual page again.
    e.toggleSettingsPanel();
    // The overlay was only hidden, and it remembers its last page.
    EXPECT_TRUE(overlay().manual.isVisible());
}

TEST_F(SettingsTest, ShowIntroductionRestartsAtItsFirstPage)
{
    auto& e = open();
    // Moves the introduction away from its first page; otherwise a page of 0 after the click would
    // prove nothing.
    e.welcome->page = 2;
    e.welcome->update();
    click(showTab(6).manual.introductionButton);
    EXPECT_EQ(e.welcome->page, 0);
    EXPECT_TRUE(e.welcome->isVisible());
    EXPECT_TRUE(overlay().isVisible()) << "the overlay stays open beneath";
}
} // namespace settingstest
