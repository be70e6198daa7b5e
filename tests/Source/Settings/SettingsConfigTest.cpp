// The Configuration page: what it shows for stored texts, what each flip writes, and that
// opening it writes nothing.

#include "SettingsFixture.h"

namespace settingstest
{
TEST_F(SettingsTest, ConfigurationRowsSitWhereTheLayoutPutsThem)
{
    open();
    auto& c = showTab(2).config;
    EXPECT_EQ(c.title.getName(), "configTitle");
    EXPECT_EQ(c.title.getBounds(), juce::Rectangle<int>(26, 28, 400, 42));
    EXPECT_EQ(c.silentLabel.getBounds(), juce::Rectangle<int>(26, 96, 280, 40));
    // Same grid as the Advanced page: toggles at x 310, starting at y 96 with rows 50 pixels
    // apart.
    EXPECT_EQ(c.silentToggle.getBounds(), juce::Rectangle<int>(310, 96, 64, 40));
    EXPECT_EQ(c.highlightToggle.getBounds(), juce::Rectangle<int>(310, 146, 64, 40));
    EXPECT_EQ(c.resetLabel.getText(), "Reset Uses Stored Value");
    EXPECT_EQ(c.resetToggle.getBounds(), juce::Rectangle<int>(310, 196, 64, 40));
}

// One reading of "knobPositionHighlight" for the page and the editor: on exactly at 1.
TEST_F(SettingsTest, StoredHighlightTextsReadTheSameOnThePageAndInTheEditor)
{
    const struct
    {
        const char* stored;
        bool on;
    } cases[] = { { "", false }, { "0", false }, { "1", true }, { "2", false }, { "yes", false } };
    for (const auto& c : cases)
    {
        // Stored before the editor is opened, so that page and panels start from this text. Each
        // case closes its editor again, and the next one begins with a fresh reading.
        prefs().setPrefValue("knobPositionHighlight", c.stored);
        auto& e = open();
        auto& page = showTab(2).config;
        EXPECT_EQ(page.highlightToggle.getToggleState(), c.on) << "'" << c.stored << "'";
        EXPECT_EQ(e.synth1Panel->knobPosHighlight, c.on) << "'" << c.stored << "'";
        EXPECT_EQ(e.outputPanel->knobPosHighlight, c.on) << "'" << c.stored << "'";
        close();
    }
}

TEST_F(SettingsTest, AnEmptyPreferencesFileShowsEverythingOff)
{
    for (const char* key : { "knobPositionHighlight", "knobResetUsePreset", "silentPresetChanges" })
        prefs().removeValue(key);
    // A new processor is built so that the engine's value comes from preferences without these
    // keys. From here on prefs() refers to the new processor's file.
    processor = std::make_unique<BrevinaProcessor>();
    prefs().setPrefValue("welcomeShown", "1");
    open();
    auto& c = showTab(2).config;
    EXPECT_EQ(processor->engine().front().silentPresetChanges.load(), 0);
    EXPECT_FALSE(c.silentToggle.getToggleState());
    EXPECT_FALSE(c.highlightToggle.getToggleState());
    EXPECT_FALSE(c.resetToggle.getToggleState());
}

TEST_F(SettingsTest, EachFlipWritesItsKeyAndTheEngineInTheSameClick)
{
    auto& e = open();
    auto& c = showTab(2).config;
    auto& front = processor->engine().front();

    click(c.silentToggle);
    // The starting state of this switch is not assumed: the first click is compared with whatever
    // the toggle shows, then a second click, if needed, brings it to on for the fixed checks.
    EXPECT_EQ(pref("silentPresetChanges"), juce::String(c.silentToggle.getToggleState() ? "1" : "0"));
    EXPECT_EQ(front.silentPresetChanges.load() != 0, c.silentToggle.getToggleState());
    if (!c.silentToggle.getToggleState())
        click(c.silentToggle);
    EXPECT_EQ(pref("silentPresetChanges"), "1");
    EXPECT_EQ(front.silentPresetChanges.load(), 1);
    click(c.silentToggle);
    EXPECT_EQ(pref("silentPresetChanges"), "0");
    EXPECT_EQ(front.silentPresetChanges.load(), 0);

    // Highlight: the five sound pages follow, the keyboard page does not.
    ASSERT_FALSE(c.highlightToggle.getToggleState());
    click(c.highlightToggle);
    EXPECT_EQ(pref("knobPositionHighlight"), "1");
    // The list type is spelled out because the panels may have different classes, and a plain
    // braced list needs one common type.
    for (auto* page : std::initializer_list<brevina::LayerPanel*> { e.synth1Panel.get(), e.synth2Panel.get(),
                                                                    e.controllers1Panel.get(), e.controllers2Panel.get(),
                                                                    e.outputPanel.get() })
        EXPECT_TRUE(page->knobPosHighlight) << page->getName();
    EXPECT_FALSE(e.keyboardPanel->knobPosHighlight);
    click(c.highlightToggle);
    EXPECT_EQ(pref("knobPositionHighlight"), "0");
    EXPECT_FALSE(e.synth2Panel->knobPosHighlight);

    // Reset: the key is written before the editor reads it back.
    ASSERT_FALSE(e.knobResetFollowsPreset);
    click(c.resetToggle);
    EXPECT_EQ(pref("knobResetUsePreset"), "1");
    // The editor's flag has to change within the click itself; no timer refresh is run in between.
    EXPECT_TRUE(e.knobResetFollowsPreset);
    click(c.resetToggle);
    EXPECT_EQ(pref("knobResetUsePreset"), "0");
    EXPECT_FALSE(e.knobResetFollowsPreset);

    // A swipe flips like a click.
    testsupport::Mouse(c.resetToggle).press({ 10, 20 }).dragBy(30, 0).release();
    pump();
    // The key was "0" before, so the swipe must flip exactly once. Counting both the drag and the
    // release would lead back to "0".
    EXPECT_EQ(pref("knobResetUsePreset"), "1");
}

TEST_F(SettingsTest, OpeningThePagesNeverWritesAPreference)
{
    // Neither "0" nor "1", so a page that merely wrote its toggle back on opening would replace
    // the text and be noticed.
    prefs().setPrefValue("knobPositionHighlight", "2");
    auto& e = open();
    const auto before = storedPreferences();
    for (int n = 1; n <= SettingsPanel::tabCount; ++n)
    {
        showTab(n);
        // open() stops the refresh timers, so the periodic refresh is called by hand for every
        // tab.
        e.timerCallback(BrevinaEditor::SETTINGS_REFRESH_TIMER);
    }
    // Closes the overlay and opens it again, so that reopening is covered too.
    e.toggleSettingsPanel();
    e.toggleSettingsPanel();
    EXPECT_EQ(storedPreferences(), before);
}
} // namespace settingstest
