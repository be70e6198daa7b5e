// Page and side-area switching: exclusivity, remembered page, MIDI-learn exits.

#include "EditorFixture.h"

namespace editortest
{
namespace
{
// Which side areas are visible, as one text for the tables.
juce::String sides(BrevinaEditor& e)
{
    // One character per area in a fixed order, a letter when visible and a dash when hidden, so
    // the tables can spell a state: only quick help open reads "---Q---", and everything closed
    // reads seven dashes.
    juce::String s;
    s << (e.modSelectPanel->isVisible() ? "S" : "-") << (e.modSummaryPanel->isVisible() ? "M" : "-")
      << (e.notificationsPanel->isVisible() ? "N" : "-") << (e.quickHelpPanel->isVisible() ? "Q" : "-")
      << (e.settingsPanel->isVisible() ? "T" : "-") << (e.cvPanel->isVisible() ? "C" : "-")
      << (e.presetPanel->isVisible() ? "L" : "-");
    return s;
}

// The side state a row starts from. The enums are unscoped and print as numbers in failure
// messages, and their orders differ: cv is 6 here while toCv is 0.
enum Start
{
    none, select, summary, notifications, quickHelp, settings, cv, library
};
enum Toggle
{
    toCv, toSettings, toLibrary, toNotifications, toQuickHelp, toSelect, toSummary
};

// Brings a newly opened editor into the start state. These calls are toggles, so the editor must
// have nothing open beforehand; called with the area already showing, they would close it instead.
void enter(BrevinaEditor& e, Start s)
{
    switch (s)
    {
        case none: break;
        // Mode 1 shows the select panel and mode 2 the summary panel; -1 passes no source, which
        // makes a repeated call switch the mode off again.
        case select: e.setModMode(1, -1); break;
        case summary: e.setModMode(2, -1); break;
        case notifications: e.toggleNotificationsPanel(); break;
        case quickHelp: e.toggleQuickHelpPanel(); break;
        case settings: e.toggleSettingsPanel(); break;
        case cv: e.toggleCvPanel(); break;
        case library: e.toggleLibraryPanel(); break;
    }
}

// Makes the same calls as enter(), so a row whose toggle matches its start state calls the same
// function twice and tests closing: select followed by toSelect ends with nothing visible.
void apply(BrevinaEditor& e, Toggle t)
{
    switch (t)
    {
        case toCv: e.toggleCvPanel(); break;
        case toSettings: e.toggleSettingsPanel(); break;
        case toLibrary: e.toggleLibraryPanel(); break;
        case toNotifications: e.toggleNotificationsPanel(); break;
        case toQuickHelp: e.toggleQuickHelpPanel(); break;
        case toSelect: e.setModMode(1, -1); break;
        case toSummary: e.setModMode(2, -1); break;
    }
}
// Counts the LEAVE_MIDI_LEARN commands that reach the editor.
struct CountingEditor : BrevinaEditor
{
    using BrevinaEditor::BrevinaEditor;
    void handleCommandMessage(int id) override
    {
        // Counts first, then hands the command on, so the editor still acts on it. JUCE delivers
        // posted commands from the message loop, which is why the tests pump before reading the
        // count.
        leaves += id == LEAVE_MIDI_LEARN ? 1 : 0;
        BrevinaEditor::handleCommandMessage(id);
    }
    int leaves = 0;
};
} // namespace

// Every toggle from every side state: the visible areas, the mode, the library flag and the
// page area that the layout gives for them.
TEST_F(EditorTest, EveryToggleFromEverySideState)
{
    struct Row
    {
        Start from;
        Toggle toggle;
        const char* visible;
        int mode;
        int libraryShown;
        float pageScale;
    };
    // The page keeps about 0.81 of its full scale beside notifications or quick help (n) and about
    // 0.827 beside the two modulation panels (m). Settings, CV and library leave the scale at 1.
    const float n = 1659.0f / 2048.0f, m = 1694.0f / 2048.0f;
    // A toggle matching the start state ends with no area visible, mode 0 and scale 1. Any other
    // row ends with just the toggled area showing, whatever was open before.
    const Row rows[] = {
        { none, toCv, "-----C-", 0, 0, 1.0f },          { none, toSettings, "----T--", 0, 0, 1.0f },
        { none, toLibrary, "------L", 0, 1, 1.0f },     { none, toNotifications, "--N----", 0, 0, n },
        { none, toQuickHelp, "---Q---", 0, 0, n },      { none, toSelect, "S------", 1, 0, m },
        { none, toSummary, "-M-----", 2, 0, m },        { select, toCv, "-----C-", 0, 0, 1.0f },
        { select, toSettings, "----T--", 0, 0, 1.0f },  { select, toLibrary, "------L", 0, 1, 1.0f },
        { select, toNotifications, "--N----", 0, 0, n }, { select, toQuickHelp, "---Q---", 0, 0, n },
        { select, toSelect, "-------", 0, 0, 1.0f },    { select, toSummary, "-M-----", 2, 0, m },
        { summary, toSelect, "S------", 1, 0, m },      { summary, toSummary, "-------", 0, 0, 1.0f },
        { summary, toNotifications, "--N----", 0, 0, n }, { notifications, toQuickHelp, "---Q---", 0, 0, n },
        { notifications, toNotifications, "-------", 0, 0, 1.0f }, { notifications, toCv, "-----C-", 0, 0, 1.0f },
        { notifications, toSelect, "S------", 1, 0, m }, { notifications, toLibrary, "------L", 0, 1, 1.0f },
        { quickHelp, toNotifications, "--N----", 0, 0, n }, { quickHelp, toSettings, "----T--", 0, 0, 1.0f },
        { settings, toCv, "-----C-", 0, 0, 1.0f },      { settings, toSettings, "-------", 0, 0, 1.0f },
        { settings, toNotifications, "--N----", 0, 0, n }, { settings, toSummary, "-M-----", 2, 0, m },
        { cv, toSettings, "----T--", 0, 0, 1.0f },      { cv, toCv, "-------", 0, 0, 1.0f },
        { cv, toQuickHelp, "---Q---", 0, 0, n },        { cv, toSelect, "S------", 1, 0, m },
        { library, toLibrary, "-------", 0, 0, 1.0f },  { library, toCv, "-----C-", 0, 0, 1.0f },
        { library, toSettings, "----T--", 0, 0, 1.0f }, { library, toNotifications, "--N----", 0, 0, n },
        { library, toQuickHelp, "---Q---", 0, 0, n },
    };
    for (const auto& row : rows)
    {
        // Built here and not through open(), because the rows need a CountingEditor; the
        // static_cast below is valid only because of this line.
        editor = std::make_unique<CountingEditor>(*processor);
        auto& e = *static_cast<CountingEditor*>(editor.get());
        enter(e, row.from);
        pump();
        // Read after the pump, so that a leave command caused by entering the start state is
        // already counted. From settings to CV, for instance, opening the settings leaves MIDI
        // learn, yet the row expects a difference of 0.
        const int leavesBefore = e.leaves;
        const int layoutsBefore = e.layoutCount;
        apply(e, row.toggle);
        pump();
        // Opening the library or the settings leaves MIDI learn; nothing else does here.
        const bool opensLibraryOrSettings = (row.toggle == toLibrary && row.libraryShown == 1)
                                            || (row.toggle == toSettings && juce::String(row.visible).contains("T"));
        // Failure messages name a row by its two enum numbers: library to settings reads "7 -> 1".
        const juce::String where = juce::String((int) row.from) + " -> " + juce::String((int) row.toggle);
        EXPECT_EQ(sides(e), juce::String(row.visible)) << where;
        EXPECT_EQ(e.modMode, row.mode) << where;
        EXPECT_EQ(e.libraryShown, row.libraryShown) << where;
        EXPECT_FLOAT_EQ(e.pageScale, row.pageScale) << where;
        // The menu's toggle buttons must follow the panels even when an area closes because
        // another opens: going from settings to CV has to switch the settings button off as well
        // as the CV button on.
        EXPECT_EQ(e.topMenu->settingsToggle.getToggleState(), e.settingsPanel->isVisible()) << where;
        EXPECT_EQ(e.topMenu->cvToggle.getToggleState(), e.cvPanel->isVisible()) << where;
        // Closing does not count as opening: library with toLibrary has libraryShown 0 and
        // settings with toSettings shows no "T", so both expect no leave command.
        EXPECT_EQ(e.leaves - leavesBefore, opensLibraryOrSettings ? 1 : 0) << where;
        EXPECT_GE(e.layoutCount - layoutsBefore, 1) << where; // every toggle ends with a relayout
        // Destroys this editor before the next one is built. Without it the assignment at the top
        // of the loop would construct the new editor while the old one still existed on the same
        // processor.
        editor.reset();
    }
}

// Toggles that close a competing area through its own toggle lay out once for it, then once more.
TEST_F(EditorTest, SomeTogglesRelayoutTwice)
{
    struct Row
    {
        Start from;
        Toggle toggle;
        int layouts;
    };
    // From settings to notifications takes two layouts, one for closing and one for opening. From
    // nothing to CV there is nothing to close, and from summary to select the change stays inside
    // setModMode, so each takes one.
    for (const auto& row : { Row { settings, toNotifications, 2 }, Row { library, toCv, 2 }, Row { select, toCv, 2 },
                             Row { cv, toQuickHelp, 2 }, Row { none, toCv, 1 }, Row { library, toSettings, 2 },
                             Row { summary, toSelect, 1 } })
    {
        auto& e = open();
        enter(e, row.from);
        // There is no pump between the two readings, so only layouts made within the call itself
        // are counted.
        const int before = e.layoutCount;
        apply(e, row.toggle);
        EXPECT_EQ(e.layoutCount - before, row.layouts) << (int) row.from << " -> " << (int) row.toggle;
        editor.reset();
    }
}

TEST_F(EditorTest, LibraryAndSettingsLeaveMidiLearn)
{
    for (int which = 0; which < 2; ++which)
    {
        auto& e = open();
        e.handleCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN);
        ASSERT_TRUE(e.midiLearnOverlay->isVisible());
        // The first pass opens the library, the second the settings; each starts from a new editor
        // with the learn overlay showing.
        which == 0 ? e.toggleLibraryPanel() : e.toggleSettingsPanel();
        pump();
        EXPECT_FALSE(e.midiLearnOverlay->isVisible()) << which;
        // The engine's own flag must fall together with the overlay, or it would go on learning
        // with nothing on screen to show it.
        EXPECT_FALSE(processor->engine().front().midi->learnMode.load());
        editor.reset();
    }
}

TEST_F(EditorTest, NoPageTogglesWithTheRememberedPage)
{
    auto& e = open();
    e.switchToPanel(BrevinaEditor::SYNTH2_PANEL);
    // TOGGLE_NO_PANEL works as a switch: the first call hides the pages and stores the current one
    // in previousPanel, the second call returns to the stored page and lights its tab.
    e.switchToPanel(BrevinaEditor::TOGGLE_NO_PANEL);
    EXPECT_EQ(e.currentPanel, BrevinaEditor::TOGGLE_NO_PANEL);
    EXPECT_EQ(e.previousPanel, BrevinaEditor::SYNTH2_PANEL);
    for (auto* page : { e.synth1Panel.get(), e.synth2Panel.get() })
        EXPECT_FALSE(page->isVisible());
    e.switchToPanel(BrevinaEditor::TOGGLE_NO_PANEL);
    EXPECT_EQ(e.currentPanel, BrevinaEditor::SYNTH2_PANEL);
    EXPECT_TRUE(e.synth2Panel->isVisible());
    EXPECT_TRUE(e.topMenu->synth2Tab.getToggleState());
}

TEST_F(EditorTest, UnknownPageShowsNothingAndRemembersNothing)
{
    auto& e = open();
    // No page answers to index 5. currentPanel takes the number as given, but previousPanel stays
    // 0, so such a call leaves nothing to return to.
    e.switchToPanel(5);
    EXPECT_EQ(e.currentPanel, 5);
    EXPECT_EQ(e.previousPanel, 0);
    for (auto* page : std::initializer_list<juce::Component*> { e.synth1Panel.get(), e.controllers1Panel.get(), e.synth2Panel.get(),
                                                                e.controllers2Panel.get(), e.outputPanel.get(), e.scalePanel.get() })
        EXPECT_FALSE(page->isVisible());
}

TEST_F(EditorTest, ScalePageRemembersThePageItReplaces)
{
    auto& e = open();
    e.switchToPanel(BrevinaEditor::OUTPUT_PANEL);
    e.switchToPanel(BrevinaEditor::SCALE_PANEL);
    EXPECT_TRUE(e.scalePanel->isVisible());
    // The Scale page relies on previousPanel to find its way back, so it must hold the output page
    // while Scale is showing.
    EXPECT_EQ(e.previousPanel, BrevinaEditor::OUTPUT_PANEL);
    e.switchToPanel(e.previousPanel); // the strip's Scale toggle switched off
    EXPECT_TRUE(e.outputPanel->isVisible());
}

TEST_F(EditorTest, ModModeEdgeCases)
{
    auto& e = open();
    const int layouts = e.layoutCount;
    e.setModMode(0, -1); // nothing on: nothing at all
    EXPECT_EQ(e.layoutCount, layouts);

    e.setModMode(2, -1);
    // The same mode a second time would normally switch it off; a source key other than -1 keeps
    // it on and moves the focus to that source.
    e.setModMode(2, 17); // with a source: stays on and selects it
    EXPECT_EQ(e.modMode, 2);
    EXPECT_EQ(e.modSummaryPanel->focusSourceKey, 17);
    EXPECT_TRUE(e.modSummaryPanel->dirty);
    EXPECT_FALSE(e.modSummaryPanel->byDestination);
    // The details popup starts at 1694 - 378 = 1316 in summary mode and at 353 in select mode,
    // with the same top edge and size in both.
    EXPECT_EQ(e.modDetails->getBounds(), juce::Rectangle<int>(1694 - 378, 64, 394, 574));

    e.setModMode(1, -1);
    // The modulation engine's selectMode flag goes up with mode 1 and must come down when that
    // mode is closed.
    EXPECT_TRUE(processor->engine().modulation().selectMode.load());
    EXPECT_EQ(e.modDetails->getBounds(), juce::Rectangle<int>(353, 64, 394, 574));
    e.setModMode(1, -1);
    EXPECT_EQ(e.modMode, 0);
    EXPECT_FALSE(e.modSelectPanel->isVisible());
    EXPECT_FALSE(processor->engine().modulation().selectMode.load());
}

TEST_F(EditorTest, ClosingTheLibraryStopsAnAudition)
{
    auto& e = open();
    e.toggleLibraryPanel();
    EXPECT_FALSE(processor->isPreviewing()); // opening never starts one
    auto program = processor->getProgramXML(1);
    ASSERT_NE(program, nullptr);
    // The audition is started directly on the processor, so the test depends only on what closing
    // the library does to it.
    processor->previewStateFromXML(program.get());
    ASSERT_TRUE(processor->isPreviewing());
    e.toggleLibraryPanel();
    EXPECT_FALSE(processor->isPreviewing());
}

TEST_F(EditorTest, QuickHelpReplacesNotificationsAndTheAreaStaysShrunk)
{
    auto& e = open();
    e.toggleNotificationsPanel();
    e.toggleQuickHelpPanel();
    EXPECT_FALSE(e.notificationsPanel->isVisible());
    EXPECT_TRUE(e.quickHelpPanel->isVisible());
    // Both areas leave the page the same scale, so replacing one by the other must not return it
    // to full size.
    EXPECT_FLOAT_EQ(e.pageScale, 1659.0f / 2048.0f);
}

TEST_F(EditorTest, QuickHelpTopics)
{
    auto& e = open();
    // While the panel is hidden a topic is only stored in pendingTopic; opening the panel then
    // makes it the current one.
    e.topicChanged(12); // hidden: kept for later
    EXPECT_EQ(e.quickHelpPanel->pendingTopic, 12);
    e.toggleQuickHelpPanel();
    EXPECT_EQ(e.quickHelpPanel->currentTopic, 12);
    // The panel's own layout counter shows whether its content was rebuilt; repeating topic 12
    // must leave it unchanged.
    const int updates = e.quickHelpPanel->layoutCount;
    e.topicChanged(12); // already shown: no rebuild
    EXPECT_EQ(e.quickHelpPanel->layoutCount, updates);
    e.topicChanged(13);
    EXPECT_EQ(e.quickHelpPanel->currentTopic, 13);
}
} // namespace editortest
