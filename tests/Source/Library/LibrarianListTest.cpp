// The librarian's list, search, filter pane and sort headers on a real processor and library.

#include "LibraryFixture.h"

namespace librarytest
{
namespace
{
// The packed value includes alpha, so an expected 0x00000000 in the probes below means that
// nothing was painted at that point.
juce::uint32 argb(juce::Colour c) { return c.getARGB(); }
} // namespace

TEST_F(LibraryTest, TheListShowsTheWholeLibraryWithTheCurrentPresetSelected)
{
    auto& l = librarian();
    // No filter is set after SetUp, so the list has to match the library exactly; the next check
    // adds a floor of 306 in case both are short.
    EXPECT_EQ(l.rows.size(), library().getPresets().size());
    EXPECT_GE(l.rows.size(), 201 + 105); // factory presets and the three packs' presets
    // An ASSERT, because the next line asks for the first selected row.
    ASSERT_EQ(l.listBox.getNumSelectedRows(), 1);
    EXPECT_TRUE(l.isRowCurrentPreset(l.listBox.getSelectedRow(0)));
    EXPECT_EQ(l.listBox.getBounds(), juce::Rectangle<int>(58, 214, 949, 892));
}

TEST_F(LibraryTest, AFavouriteZoneClickTogglesTheStarAndAClickBesideItLoads)
{
    auto& l = librarian();
    search("Acid");
    ASSERT_GE(l.rows.size(), 3);
    const auto before = library().getCurrentPreset().name;
    const auto id = l.rows[1].uniqueId;
    // The click positions below are in list units, so they hold only at this width.
    ASSERT_EQ(l.listBox.getWidth(), 949);

    struct Case
    {
        float x;
        bool favourite, loads;
    };
    // The star zone ends between 61 and 62. The star click comes first, so the current preset is
    // still the one in before when that case compares it.
    const Case cases[] = { { 61.0f, true, false }, { 62.0f, false, true } };
    for (const auto& c : cases)
    {
        const bool wasFavourite = library().isFavorite(id);
        const auto name = l.rows[1].name;
        clickRow(1, c.x);
        pump();
        // The inequality reads as "the star changed". The first click turns it on; the second
        // starts from a set star and has to leave it set.
        EXPECT_EQ(library().isFavorite(id) != wasFavourite, c.favourite) << c.x;
        EXPECT_EQ(library().getCurrentPreset().name == name, c.loads) << c.x;
        if (!c.loads)
        {
            EXPECT_EQ(library().getCurrentPreset().name, before);
        }
    }
}

TEST_F(LibraryTest, AcidListsTheThreeAcidPresetsAndADoubleClickIsOneUndoStep)
{
    auto& l = librarian();
    search("acid");
    juce::StringArray names;
    for (const auto& p : l.rows)
        names.add(p.name);
    EXPECT_TRUE(names.contains("Acid Bass 1")) << names.joinIntoString(",").toStdString();
    for (const auto& n : names)
        EXPECT_TRUE(n.containsIgnoreCase("acid"));

    const auto before = library().getCurrentPreset().name;
    auto& undo = processor->undoManager;
    // With an empty history, the steps counted below come from the clicks alone.
    undo.clearUndoHistory();
    const int row = rowOf("Acid Bass 1");
    ASSERT_GE(row, 0);
    // No pump between the two clicks, so both reach the row before any posted message is handled.
    clickRow(row, 200.0f, 1);
    clickRow(row, 200.0f, 2); // the second click of the double click
    pump();
    EXPECT_EQ(library().getCurrentPreset().name, "Acid Bass 1");
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    pump();
    EXPECT_EQ(library().getCurrentPreset().name, before);
    // One undo has already brought the earlier preset back; a second step left over would mean
    // that both clicks had loaded.
    EXPECT_FALSE(undo.canUndo()) << "a double click made two undo steps";

    // A second click on another row is a new gesture and loads.
    clickRow(row, 200.0f, 1);
    pump();
    // The undo took this preset away again, so a single click on the same row has to load it once
    // more.
    EXPECT_EQ(library().getCurrentPreset().name, "Acid Bass 1");
}

TEST_F(LibraryTest, AClickOnTheCurrentRowReloadsItAsOneMoreUndoStep)
{
    loadByName("Acid Bass 1");
    auto& undo = processor->undoManager;
    undo.clearUndoHistory();
    search("Acid Bass 1");
    clickRow(rowOf("Acid Bass 1"), 200.0f);
    pump();
    // The name is the same before and after, so only the new undo step shows that the click
    // reloaded the preset.
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(library().getCurrentPreset().name, "Acid Bass 1");
}

TEST_F(LibraryTest, PreviewOnARowClickLoadsThenAuditionsReturnWithoutSelectionStops)
{
    auto& l = librarian();
    search("acid");
    l.previewPreset(0);
    ASSERT_TRUE(processor->isPreviewing());
    // Starting the preview may itself release notes, so the click is measured against this count
    // and has to add exactly one.
    const int offBefore = notesOff;
    clickRow(1, 300.0f);
    EXPECT_EQ(library().getCurrentPreset().name, l.rows[1].name);
    EXPECT_TRUE(processor->isPreviewing());
    EXPECT_EQ(notesOff, offBefore + 1);

    const auto current = library().getCurrentPreset().name;
    auto& undo = processor->undoManager;
    undo.clearUndoHistory();
    l.listBox.deselectAllRows();
    // Return with no row selected has to stop the audition without loading. The emptied undo
    // history and the unchanged name show that nothing was loaded.
    l.returnKeyPressed(0);
    EXPECT_FALSE(processor->isPreviewing());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(library().getCurrentPreset().name, current);

    // Preview off: a click only loads.
    clickRow(2, 300.0f);
    EXPECT_FALSE(processor->isPreviewing());
}

TEST_F(LibraryTest, SortHeadersFollowTheManagersModeWithAlphaAndToggle)
{
    auto& l = librarian();
    ASSERT_EQ(library().sortMode, 1);
    struct Step
    {
        juce::Button* header;
        int mode;
        float nameAlpha, tagsAlpha, authorAlpha;
    };
    // The steps build on each other from mode 1: the tags header gives 4, the same header again 3,
    // then author 6 and name 2. The header in use has alpha 1, the other two 0.5.
    const Step steps[] = {
        { &l.sortTagsButton, 4, 0.5f, 1.0f, 0.5f },
        { &l.sortTagsButton, 3, 0.5f, 1.0f, 0.5f },
        { &l.sortAuthorButton, 6, 0.5f, 0.5f, 1.0f },
        { &l.sortNameButton, 2, 1.0f, 0.5f, 0.5f },
    };
    for (const auto& s : steps)
    {
        s.header->triggerClick();
        pump();
        EXPECT_EQ(library().sortMode, s.mode);
        // JUCE keeps a component's alpha in eight bits, so 0.5 comes back slightly off and needs
        // the tolerance.
        EXPECT_NEAR(l.sortNameButton.getAlpha(), s.nameAlpha, 0.01f);
        EXPECT_NEAR(l.sortTagsButton.getAlpha(), s.tagsAlpha, 0.01f);
        EXPECT_NEAR(l.sortAuthorButton.getAlpha(), s.authorAlpha, 0.01f);
        // Even modes show the header switched on: on for 4, off for 3.
        EXPECT_EQ(s.header->getToggleState(), s.mode % 2 == 0);
    }
    // Mode 2: the first row is the last name.
    EXPECT_GE(l.rows[0].name.compareNatural(l.rows[l.rows.size() - 1].name), 0);
}

TEST_F(LibraryTest, SearchIsTrimmedLimitedAndBlankCountsAsNone)
{
    auto& l = librarian();
    const int all = l.rows.size();
    search("   ");
    EXPECT_TRUE(l.searchText.isEmpty());
    EXPECT_EQ(l.rows.size(), all);
    // 60 ms outlasts the filter timer's 50 ms interval. Sleeping delivers no messages on this
    // thread, so the callback is then run by hand.
    juce::Thread::sleep(60);
    l.timerCallback(LibrarianComponent::FILTER_TIMER);
    EXPECT_FALSE(l.filterButton.getToggleState());

    // Clearing without a change message leaves the typing below as the only source of a new
    // search.
    l.searchEditor.setText({}, false);
    typeInto(l.searchEditor, juce::String::repeatedString("x", 29));
    EXPECT_EQ(l.searchEditor.getText().length(), 28);
    pump();
    EXPECT_EQ(l.rows.size(), 0);
    EXPECT_EQ(l.getNumRows(), 0);
    l.timerCallback(LibrarianComponent::FILTER_TIMER);
    EXPECT_TRUE(l.filterButton.getToggleState());

    // "Empty" under the list, the current preset filtered out leaves no selection.
    EXPECT_EQ(l.listBox.getNumSelectedRows(), 0);
    auto image = testsupport::paint(l);
    // The strip begins 20 units below the list's top edge at 214 and has the list's x and width,
    // so the ink counted is what is drawn over the empty list.
    EXPECT_GT(testsupport::countInk(image.getClippedImage({ 58, 234, 949, 40 }), juce::Colours::transparentBlack), 20);
}

TEST_F(LibraryTest, TheFilterPaneLaysOutItsSwitchesClearAndLists)
{
    auto& l = librarian();
    l.filterButton.triggerClick();
    pump();
    ASSERT_TRUE(l.filterPaneShown);
    EXPECT_TRUE(l.filterPane.isVisible());
    EXPECT_EQ(l.filterPane.getBounds(), juce::Rectangle<int>(388, 107, 619, 441));
    EXPECT_EQ(l.userOnlyToggle.getBounds(), juce::Rectangle<int>(94, 18, 60, 35));
    EXPECT_EQ(l.favoritesOnlyToggle.getBounds(), juce::Rectangle<int>(338, 18, 60, 35));
    EXPECT_EQ(l.clearButton.getBounds(), juce::Rectangle<int>(472, 18, 100, 30));
    const auto vp = l.filterViewport.getBounds();
    // Setting the height to 0 compares only position and width, since the height may vary with the
    // content. Its limit of 329 ends the viewport at 112 + 329 = 441, the bottom of the pane.
    EXPECT_EQ(vp.withHeight(0), juce::Rectangle<int>(18, 112, 583, 0));
    EXPECT_LE(vp.getHeight(), 329);
    ASSERT_EQ(l.groupFilterButtons.size(), library().allAuthors.size());
    EXPECT_EQ(l.tagFilterButtons.size(), library().allTags.size());
    for (auto* b : l.groupFilterButtons)
        EXPECT_EQ(b->getX(), 295);
    // Every group is reachable: the list is as tall as its longer column.
    const int longest = juce::jmax(l.tagFilterButtons.size(), l.groupFilterButtons.size());
    // Tags and groups stand side by side at 47 per row, so the longer column decides: 10 tags
    // beside 4 groups would need 470.
    EXPECT_EQ(l.filterList.getHeight(), 47 * longest);
    EXPECT_GE(l.filterList.getHeight(), l.groupFilterButtons.getLast()->getBottom());

    // A click on the list leaves the pane open; the Filter button closes it.
    clickRow(3, 61.0f);
    pump();
    EXPECT_TRUE(l.filterPane.isVisible());
    l.filterButton.triggerClick();
    pump();
    EXPECT_FALSE(l.filterPane.isVisible());
}

TEST_F(LibraryTest, GroupAndTagFiltersNarrowAndClearResetsEverything)
{
    auto& l = librarian();
    l.filterButton.triggerClick();
    pump();
    ZKJuceButtonText* zelk = nullptr;
    for (auto* b : l.groupFilterButtons)
        if (b->getButtonText() == "Zelk")
            zelk = b;
    ASSERT_NE(zelk, nullptr);
    zelk->triggerClick();
    pump();
    EXPECT_EQ(l.rows.size(), 201);
    for (const auto& p : l.rows)
        EXPECT_EQ(p.author, "Zelk");
    ASSERT_FALSE(l.tagFilterButtons.isEmpty());
    l.tagFilterButtons[0]->triggerClick();
    pump();
    const auto tag = l.tagFilterButtons[0]->getButtonText();
    for (const auto& p : l.rows)
        EXPECT_TRUE(p.tags.contains(tag));
    // The group filter is still on, and no user preset has that author here, so an empty list
    // shows that the filters must all match at once.
    l.userOnlyToggle.triggerClick();
    pump();
    EXPECT_EQ(l.rows.size(), 0);

    l.clearButton.triggerClick();
    pump();
    EXPECT_TRUE(l.selectedTags.isEmpty());
    EXPECT_TRUE(l.selectedAuthors.isEmpty());
    EXPECT_FALSE(l.userOnlyToggle.getToggleState());
    EXPECT_FALSE(l.favoritesOnlyToggle.getToggleState());
    EXPECT_TRUE(l.searchEditor.getText().isEmpty());
    for (auto* b : l.tagFilterButtons)
        EXPECT_FALSE(b->getToggleState());
    for (auto* b : l.groupFilterButtons)
        EXPECT_FALSE(b->getToggleState());
    // Clear resets the switches at once but leaves the Filter button to the timer, so its state is
    // checked only after the callback has run.
    EXPECT_TRUE(l.isTimerRunning(LibrarianComponent::FILTER_TIMER));
    EXPECT_EQ(l.getTimerInterval(LibrarianComponent::FILTER_TIMER), 50);
    l.timerCallback(LibrarianComponent::FILTER_TIMER);
    EXPECT_FALSE(l.filterButton.getToggleState());
    EXPECT_TRUE(l.filterPane.isVisible());
}

TEST_F(LibraryTest, ASelectedTagNoPresetCarriesIsDroppedAtTheNextRebuild)
{
    auto& l = librarian();
    // The names are added directly, since no button exists for them. This is the state left behind
    // when the last preset with a tag or author goes away.
    l.selectedTags.add("NoSuchTag");
    l.selectedAuthors.add("Nobody");
    l.rebuildFilterComponent();
    EXPECT_FALSE(l.selectedTags.contains("NoSuchTag"));
    EXPECT_FALSE(l.selectedAuthors.contains("Nobody"));
}

TEST_F(LibraryTest, TheFavouritesHeaderFollowsTheFavouritesSwitch)
{
    auto& l = librarian();
    l.favoritesHeaderToggle.triggerClick();
    pump();
    EXPECT_TRUE(l.favoritesOnlyToggle.getToggleState());
    // SetUp clears the favourites, which would otherwise carry over between tests in the same home
    // folder.
    EXPECT_EQ(l.rows.size(), 0); // no favourites yet
    // The click has already filtered the list; the header's and the Filter button's lit state is
    // checked after the timer callback.
    l.timerCallback(LibrarianComponent::FILTER_TIMER);
    EXPECT_TRUE(l.favoritesHeaderToggle.getToggleState());
    EXPECT_TRUE(l.filterButton.getToggleState());
}

TEST_F(LibraryTest, RowsPaintTheCurrentBarTheStarAndTheBadge)
{
    auto& l = librarian();
    loadByName("Acid Bass 1");
    search("Acid Bass 1");
    const int current = rowOf("Acid Bass 1");
    ASSERT_GE(current, 0);
    library().toggleFavorite(l.rows[current].uniqueId);
    const auto user = saveUser("My Own Acid");
    search("Acid");
    // Row numbers hold only for the current search, so both are looked up again after it changed.
    const int userRow = rowOf("My Own Acid");
    const int factoryRow = rowOf("Acid Bass 2");
    ASSERT_GE(userRow, 0);
    ASSERT_GE(factoryRow, 0);
    const int currentRow = rowOf("My Own Acid");  // saving made it current
    EXPECT_TRUE(l.isRowCurrentPreset(currentRow));

    // Each row is painted alone, so probe points count from the row's own corner. The last
    // argument says "not selected", so the bar has to come from the row being the current preset.
    auto rowImage = [&](int row) {
        return testsupport::paintWith(949, 52, [&](juce::Graphics& g) { l.paintListBoxItem(row, g, 949, 52, false); });
    };
    const auto star = juce::Colour(0xfff7cf31);
    const auto cur = rowImage(currentRow);
    EXPECT_TRUE(testsupport::probe(cur, { "current bar", { 2, 26 }, argb(ZKLookAndFeel::BASE_FONT_COLOR) }));
    // x 2 is painted and x 6 is clear, so the bar's right edge lies between them.
    EXPECT_TRUE(testsupport::probe(cur, { "after the bar", { 6, 40 }, 0x00000000 }));
    EXPECT_TRUE(testsupport::probe(cur, { "no badge on a user row", { 949 - 34 + 8, 17 + 8 }, 0x00000000 }));

    library().toggleFavorite(l.rows[factoryRow].uniqueId);
    const auto fac = rowImage(factoryRow);
    EXPECT_TRUE(testsupport::probe(fac, { "no bar", { 2, 40 }, 0x00000000 }));
    EXPECT_TRUE(testsupport::probe(fac, { "star", { 27, 27 }, argb(star), 30 }));
    // The badge's left edge is at 949 - 34 = 915. This probe sits at 918, just inside, and the
    // next at 912, just outside, so a shifted badge fails one of them.
    EXPECT_TRUE(testsupport::probe(fac, { "badge", { 949 - 34 + 3, 17 + 8 }, argb(ZKLookAndFeel::BASE_FONT_COLOR), 30 }));
    EXPECT_TRUE(testsupport::probe(fac, { "beside the badge", { 949 - 34 - 3, 17 + 8 }, 0x00000000 }));
    // Outside the list: nothing.
    EXPECT_TRUE(testsupport::isBlank(rowImage(l.rows.size())));
    juce::ignoreUnused(user);
}
} // namespace librarytest
