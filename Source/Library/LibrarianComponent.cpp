/*
 * Shows the preset library as a searchable, sortable list beside a filter pane and a pane for the
 * current preset. The controls hold the filter settings; refreshListBox copies them into the
 * preset manager and reads the matching rows back. syncState runs that refresh and then rebuilds
 * both panes, but does nothing while the component is hidden. Notes are saved late: the first
 * keystroke records which preset they belong to, and a timer, hiding the component or the
 * destructor commits them. Two one-shot timers do the delayed work, one for notes and one for the
 * look of the filter controls.
 */
#include "LibrarianComponent.h"

#include "BrevinaImages.h"
#include "SynthBaseProcessor.h"

#include <sys/stat.h>

#include <iostream>

namespace brevina
{
namespace
{
using L = ZKLookAndFeel;

// Used for the text sent to the modify listeners, so an unnamed preset is announced as "No Name"
// while its stored name stays empty.
juce::String shownName(const juce::String& name) { return name.isEmpty() ? juce::String("No Name") : name; }

// The background and outlines are transparent so that the rounded boxes drawn by paint() show
// through. Alpha 0x33 is 51 of 255, a 20 percent highlight.
void setEditorColours(juce::TextEditor& e)
{
    e.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    e.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    e.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    e.setColour(juce::TextEditor::highlightColourId, L::BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(0x33)));
    e.setColour(juce::TextEditor::textColourId, L::BASE_FONT_COLOR);
}

// Passing the same colour for off and on, as the Clear and New Tag buttons do, makes the toggle
// state invisible in those colours.
void setTextButtonColours(juce::TextButton& b, juce::Colour textOff, juce::Colour textOn, juce::Colour backOff, juce::Colour backOn)
{
    b.setColour(juce::TextButton::textColourOffId, textOff);
    b.setColour(juce::TextButton::textColourOnId, textOn);
    b.setColour(juce::TextButton::buttonColourId, backOff);
    b.setColour(juce::TextButton::buttonOnColourId, backOn);
}

// The font may be replaced to fit the text, so the caller's font is put back afterwards; otherwise
// a long name would change the size of the tags and author drawn after it.
void drawFitted(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box)
{
    const auto font = g.getCurrentFont();
    g.setFont(L::wholeTextFont(text, static_cast<float>(box.getWidth()), font));
    g.drawFittedText(text, box, juce::Justification::centredLeft, 1, 1.0f);
    g.setFont(font);
}
} // namespace

// Sets up the fixed controls once. The filter and tag buttons depend on the library, so
// rebuildFilterComponent and updateFocused create them later, and the list gets its rows from
// refreshListBox.
LibrarianComponent::LibrarianComponent(LibraryContext& c)
    : context(c),
      manager(c.presets),
      filterLook(BrevinaImages::chevron()),
      toggleLook(L::MENU_BACKGROUND, L::MOD_GROUP_LFO_COLOUR, L::BASE_FONT_COLOR),
      filterButton("Filter", this, &filterLook),
      initButton(BrevinaImages::get("library_init.png"), this),
      shareButton(BrevinaImages::get("library_share.png"), this),
      deleteButton(BrevinaImages::get("library_delete.png"), this),
      favoritesOnlyToggle(juce::Image(), this),
      userOnlyToggle(juce::Image(), this),
      favoritesHeaderToggle(juce::Image(), this, nullptr, 0),
      clearButton("Clear", this, &tagLook),
      sortNameButton("Preset name", this, &sortLook),
      sortTagsButton("Tags", this, &sortLook),
      sortAuthorButton("Author", this, &sortLook)
{
    // The painting code tests these images with isValid() before drawing, so one that fails to
    // load leaves a gap and nothing more.
    starOn = BrevinaImages::get("star_on.png");
    starOff = BrevinaImages::get("star_off.png");
    badge = BrevinaImages::get("badge_factory.png");
    magnifier = BrevinaImages::get("magnifier.png");
    filterLook.offIcon = BrevinaImages::get("funnel_off.png");
    filterLook.onIcon = BrevinaImages::get("funnel_on.png");

    listBox.setModel(this);
    listBox.setRowHeight(52);
    // The vertical step equals the row height, so one scroll step moves by one whole row.
    listBox.getViewport()->setSingleStepSizes(20, 52);
    listBox.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox.getViewport()->setScrollBarThickness(11);
    initButton.setWantsKeyboardFocus(true);

    searchEditor.setListener(this);
    searchEditor.setFont(L::getNimbusSansFont("Book", 28.0f));
    searchEditor.setInputRestrictions(maxSearchLength);
    setEditorColours(searchEditor);

    favoritesOnlyToggle.setLookAndFeel(&toggleLook);
    userOnlyToggle.setLookAndFeel(&toggleLook);
    // This button has no image of its own. It lies over the star that paint() draws at the same
    // position and catches the clicks for it.
    favoritesHeaderToggle.setBounds(69, 176, 44, 31);
    setTextButtonColours(clearButton, L::MENU_SEPARATOR, L::MENU_SEPARATOR, L::INACTIVE_FONT_COLOR, L::INACTIVE_FONT_COLOR);
    filterPane.addAndMakeVisible(clearButton);
    // JUCE flips the toggle state before it calls buttonClicked, which therefore reads the new
    // state to choose the sort mode.
    for (auto* b : { &sortNameButton, &sortTagsButton, &sortAuthorButton })
        b->setClickingTogglesState(true);
    tagViewport.setScrollBarsShown(true, false);
    tagViewport.setScrollBarThickness(11);
    // The false keeps the viewport from deleting tagList, which is a member of this component.
    tagViewport.setViewedComponent(&tagList, false);

    // The current preset's pane.
    nameLabel.setListener(this);
    nameLabel.setFont(L::getNimbusSansFont("Regular", 64.0f));
    // Not editable until updateFocused finds that the current preset is a user preset.
    nameLabel.setEditable(false, false, false);
    nameLabel.setMinimumHorizontalScale(1.0f);
    nameLabel.setColour(juce::Label::textColourId, L::BASE_FONT_COLOR);
    nameLabel.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    nameLabel.setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    nameLabel.setColour(juce::TextEditor::highlightColourId, L::BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(0x33)));
    nameLabel.setColour(juce::TextEditor::textColourId, L::BASE_FONT_COLOR);
    for (auto* label : { &authorLabel, &dateLabel })
    {
        label->setFont(L::getNimbusSansFont("Regular", 42.0f));
        label->setJustificationType(juce::Justification::topLeft);
        label->setColour(juce::Label::textColourId, L::BASE_FONT_COLOR);
    }
    notesEditor.setListener(this);
    notesEditor.setFont(L::getNimbusSansFont("Book", 28.0f));
    notesEditor.setJustification(juce::Justification::topLeft);
    setEditorColours(notesEditor);

    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &filterButton, &initButton, &shareButton, &deleteButton, &searchEditor, &nameLabel, &dateLabel, &authorLabel,
             &notesEditor, &filterPane, &sortNameButton, &sortTagsButton, &sortAuthorButton, &favoritesHeaderToggle,
             &listBox, &tagViewport })
        addAndMakeVisible(child);
    filterPane.setVisible(false);
    // Comes last because the size change calls resized(), which places the children added above.
    setBounds(0, 0, 2045, 1139);
}

LibrarianComponent::~LibrarianComponent()
{
    // A notes edit typed just before the editor closes is kept (no listener is told: the
    // editor that would show the mark is going).
    if (notesPending)
        commitPendingNotes();
    stopTimer(NOTES_TIMER);
    stopTimer(FILTER_TIMER);
    // A JUCE LookAndFeel must not be destroyed while components still refer to it, so every button
    // lets go of its look here, before the members are torn down.
    for (auto* b : { &filterButton, &clearButton, &sortNameButton, &sortTagsButton, &sortAuthorButton })
        b->setLookAndFeel(nullptr);
    favoritesOnlyToggle.setLookAndFeel(nullptr);
    userOnlyToggle.setLookAndFeel(nullptr);
    for (auto* array : { &focusedTagButtons, &tagFilterButtons, &groupFilterButtons })
        for (auto* b : *array)
            b->setLookAndFeel(nullptr);
    // Keeps the list box from calling back into this object during destruction.
    listBox.setModel(nullptr);
}

// ---------------------------------------------------------------- layout and painting

void LibrarianComponent::resized()
{
    // Fixed coordinates for the 2045 by 1139 area; nothing here scales with the component. The
    // filter button and search field rectangles are repeated as fallbacks in
    // rebuildFilterComponent, so change them in both places.
    filterButton.setBounds(388, 43, 299, 53);
    searchEditor.setBounds(751, 53, 256, 53);
    listBox.setBounds(58, 214, 949, 892);
    sortNameButton.setBounds(79, 175, 204, 30);
    sortTagsButton.setBounds(406, 175, 114, 30);
    sortAuthorButton.setBounds(743, 175, 137, 30);
    initButton.setBounds(1125, 38, 64, 64);
    shareButton.setBounds(1666, 38, 64, 64);
    deleteButton.setBounds(1750, 38, 64, 64);
    nameLabel.setBounds(1159, 176, 607, 66);
    authorLabel.setBounds(1139, 313, 397, 45);
    dateLabel.setBounds(1452, 313, 340, 45);
    // Leaves a 20-pixel margin inside the notes box that paint() fills; jmax stops the size from
    // going below zero.
    notesEditor.setBounds(notesArea.reduced(20).withWidth(juce::jmax(0, notesArea.getWidth() - 40))
                              .withHeight(juce::jmax(0, notesArea.getHeight() - 40)));
}

void LibrarianComponent::paint(juce::Graphics& g)
{
    g.setColour(L::BASE_FONT_COLOR);
    g.setFont(L::getNimbusSansFont("Regular", 63.0f));
    g.drawText("Library", juce::Rectangle<int>(60, 35, 188, 73), juce::Justification::centredLeft, true);

    g.setColour(L::INACTIVE_FONT_COLOR);
    // The count is that of the filtered rows, not of the whole library, which is why
    // refreshListBox repaints the whole component and not just the list.
    g.setFont(L::getNimbusSansFont("Book", 28.0f));
    // The count and the name heading have the free row above the list and the name box.
    L::drawWholeText(g, juce::String(rows.size()) + " Presets", juce::Rectangle<int>(58, 120, 300, 25), juce::Justification::centredLeft);
    const std::pair<const char*, juce::Rectangle<int>> headings[] = {
        { "Preset Name", { 1144, 120, 300, 25 } }, { "Author", { 1144, 287, 115, 25 } }, { "Date", { 1457, 287, 115, 25 } },
        { "Notes", { 1144, 379, 115, 25 } },       { "Tags", { 1144, 717, 115, 25 } },
    };
    for (const auto& [text, box] : headings)
        L::drawWholeText(g, text, box, juce::Justification::centredLeft);

    // The star follows favoritesOnlyToggle, not the header button lying over it, so a change of
    // that toggle needs a repaint to show here.
    const auto& star = favoritesOnlyToggle.getToggleState() ? starOn : starOff;
    if (star.isValid())
        g.drawImage(star, juce::Rectangle<float>(69.0f, 176.0f, 33.0f, 31.0f));

    g.setColour(L::MENU_SEPARATOR);
    g.fillRect(1067, 0, 4, getHeight());

    const auto f = filterButton.getBounds().toFloat();
    if (!filterPaneShown)
    {
        g.setColour(L::COMBOBOX_BACKGROUND);
        g.fillRoundedRectangle(f, 6.0f);
    }
    else
    {
        // Two fills make the outline of the open state: with a 299 by 53 button, the second one
        // covers 295 by 49 and leaves a ring two pixels wide.
        g.setColour(L::BASE_FONT_COLOR);
        g.fillRoundedRectangle(f, 8.0f);
        g.setColour(L::COMBOBOX_BACKGROUND);
        g.fillRoundedRectangle(f.reduced(2.0f).withWidth(juce::jmax(0.0f, f.getWidth() - 4.0f))
                                   .withHeight(juce::jmax(0.0f, f.getHeight() - 4.0f)),
                               6.0f);
    }
    g.setColour(L::COMBOBOX_BACKGROUND);
    // The box for the search field spans x 707 to 1007, which takes in both the magnifier at 726
    // and the editor that starts at 751.
    g.fillRoundedRectangle(707.0f, 43.0f, 300.0f, 53.0f, 8.0f);
    g.fillRoundedRectangle(nameArea.toFloat(), 8.0f);
    g.fillRoundedRectangle(notesArea.toFloat(), 8.0f);
    if (magnifier.isValid())
        g.drawImage(magnifier, juce::Rectangle<float>(726.0f, 61.0f, 20.0f, 20.0f));

    if (rows.isEmpty())
    {
        // The list box is transparent and has no rows now, so what is painted beneath it shows
        // through. The line stands in for the separator that each row draws at its top.
        const auto list = listBox.getBounds();
        g.setColour(L::MENU_HIGHLIGHT);
        g.fillRect(list.getX(), list.getY(), list.getWidth(), 1);
        g.setColour(L::INACTIVE_FONT_COLOR);
        g.setFont(L::getNimbusSansFont("Book", 28.0f));
        g.drawText("Empty", list.translated(0, 20), juce::Justification::centredTop, true);
    }
}

void LibrarianComponent::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // JUCE can ask for a row number beyond the end of the list, so the index is checked before it
    // is used.
    if (!juce::isPositiveAndBelow(row, rows.size()))
        return;
    const auto& preset = rows.getReference(row);
    g.setColour(L::MENU_HIGHLIGHT);
    g.fillRect(0, 0, width, 1);
    if (selected)
    {
        g.setColour(L::MENU_SELECTED);
        g.fillRect(0, 0, width, height);
    }
    if (isRowCurrentPreset(row))
    {
        // Marks the loaded preset independently of the selection. In a row 52 pixels high the bar
        // is 52 / 10 = 5 pixels wide.
        g.setColour(L::BASE_FONT_COLOR);
        g.fillRect(0, 0, height / 10, height);
    }
    if (manager.isFavorite(preset.uniqueId) && starOn.isValid())
        g.drawImage(starOn, juce::Rectangle<float>(11.0f, 10.0f, 33.0f, 31.0f));
    g.setFont(L::getNimbusSansFont("Book", 30.0f));
    g.setColour(L::BASE_FONT_COLOR);
    // The three columns start near the header buttons above them and end at 391, 728 and 902, so a
    // change of width here must leave room for the next column and the badge.
    drawFitted(g, preset.name, { 66, 0, 325, height });
    drawFitted(g, preset.tags.joinIntoString(" "), { 393, 0, 335, height });
    drawFitted(g, preset.author, { 730, 0, 172, height });
    if (preset.index >= 0 && badge.isValid())
    {
        // At a row height of 52, s is 17: the badge is 17 by 17 and starts 34 pixels from the
        // right edge, leaving 17 pixels free beside it.
        const int s = height / 3;
        g.drawImage(badge, juce::Rectangle<int>(width - 2 * s, s, s, s).toFloat());
    }
}

// ---------------------------------------------------------------- the list

bool LibrarianComponent::isRowCurrentPreset(int row)
{
    // The id is refreshed on a copy, so the manager's preset is not touched. A row with an empty
    // id never counts as current; otherwise it would match a current preset that has no id either.
    auto current = manager.getCurrentPreset();
    current.updateUniqueId();
    if (!juce::isPositiveAndBelow(row, rows.size()) || rows.getReference(row).uniqueId.isEmpty())
        return false;
    return rows.getReference(row).uniqueId == current.uniqueId;
}

// The settings go to the manager first because getFilteredPresets takes no arguments and works
// from what the manager holds. Any change to a filter or to the sort mode has to come through here
// to reach the list.
void LibrarianComponent::refreshListBox()
{
    manager.searchText = searchText;
    manager.userOnly = userOnlyToggle.getToggleState();
    manager.favoritesOnly = favoritesOnlyToggle.getToggleState();
    manager.selectedTags = selectedTags;
    manager.selectedAuthors = selectedAuthors;
    rows = manager.getFilteredPresets();

    // Modes come in pairs: 1 and 2 for name, 3 and 4 for tags, 5 and 6 for author, the even one
    // meaning that the header is toggled on. Mode 4 shows Tags at full strength and toggled on,
    // with the other two dimmed and off. No notification is sent, so this does not re-enter
    // buttonClicked.
    const int m = manager.sortMode;
    sortNameButton.setAlpha(m == 1 || m == 2 ? 1.0f : 0.5f);
    sortTagsButton.setAlpha(m == 3 || m == 4 ? 1.0f : 0.5f);
    sortAuthorButton.setAlpha(m == 5 || m == 6 ? 1.0f : 0.5f);
    sortNameButton.setToggleState(m == 2, juce::dontSendNotification);
    sortTagsButton.setToggleState(m == 4, juce::dontSendNotification);
    sortAuthorButton.setToggleState(m == 6, juce::dontSendNotification);

    // The list box must learn the new row count before a row can be selected below.
    listBox.updateContent();
    int current = -1;
    for (int i = 0; i < rows.size() && current < 0; ++i)
        if (isRowCurrentPreset(i))
            current = i;
    if (current >= 0)
    {
        // Keeps the loaded preset selected and in view as the rows move. When the filters hide it,
        // nothing stays selected.
        listBox.selectRow(current);
        listBox.scrollToEnsureRowIsOnscreen(current);
    }
    else
        listBox.deselectAllRows();
    listBox.repaint();
    repaint();
}

void LibrarianComponent::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    // The second click of a double click on the row just loaded loads nothing: one gesture,
    // one undo step.
    const bool repeat = e.getNumberOfClicks() > 1 && row == lastClickedRow;
    // As a repeat returns before the position is looked at, a double click on a star toggles the
    // favorite once, not twice.
    lastClickedRow = row;
    if (repeat)
        return;
    // The event arrives relative to the row, so it is converted to list coordinates. With a width
    // of 949 the limit is about 61.7, which covers the star at 11 to 44 and stops short of the
    // name column at 66.
    const auto x = e.getEventRelativeTo(&listBox).position.x;
    if (x < 0.065f * static_cast<float>(listBox.getWidth()))
    {
        const Preset preset = juce::isPositiveAndBelow(row, rows.size()) ? rows[row] : Preset();
        manager.toggleFavorite(preset.uniqueId);
        manager.notifyPresetChangeListeners();
        listBox.repaint();
        return;
    }
    // The same row number goes to the manager and to previewPreset, which looks it up in rows, so
    // both have to be working from the same filtered list.
    manager.setCurrentFilteredPreset(row);
    if (context.processor.isPreviewing())
        previewPreset(row);
}

void LibrarianComponent::returnKeyPressed(int)
{
    // The row comes from the selection, not from the argument. Without a selection it is -1, and a
    // running preview then gets a null state from previewPreset.
    const int row = listBox.getNumSelectedRows() > 0 ? listBox.getSelectedRow(0) : -1;
    manager.setCurrentFilteredPreset(row);
    if (context.processor.isPreviewing())
        previewPreset(row);
}

// Looks the preset up again by its id instead of passing the row's copy. A row outside the list,
// or one without an id, hands the processor a null state.
void LibrarianComponent::previewPreset(int row)
{
    if (juce::isPositiveAndBelow(row, rows.size()))
    {
        // Callbacks in the context may be left empty, so they are tested before each call. Notes
        // are released before the sound changes.
        if (context.allNotesOff)
            context.allNotesOff();
        const auto id = rows.getReference(row).uniqueId;
        if (id.isNotEmpty())
            manager.previewPreset(manager.findPreset(id));
        else
            context.processor.previewStateFromXML(nullptr);
        return;
    }
    context.processor.previewStateFromXML(nullptr);
}

// ---------------------------------------------------------------- filter pane

ZKJuceButtonText* LibrarianComponent::makeFilterButton(const juce::String& text, bool on)
{
    // The caller takes over the new button, and both callers keep it in one of the filter arrays.
    // The initial state is set silently, so restoring a selection does not look like a click.
    auto* b = new ZKJuceButtonText(text, this, &tagLook);
    b->setClickingTogglesState(true);
    setTextButtonColours(*b, L::BASE_FONT_COLOR, L::MENU_SEPARATOR, L::MENU_HIGHLIGHT, L::MOD_GROUP_GLOBAL_COLOUR);
    b->setToggleState(on, juce::dontSendNotification);
    return b;
}

// Recomputes the pane's geometry, drops selections that no longer exist, recreates the buttons and
// redraws the background picture. The positions must be set before drawFilterPane runs, as it
// reads them.
void LibrarianComponent::rebuildFilterComponent()
{
    // Uses the numbers from resized() as long as the controls have no bounds yet.
    const auto F = filterButton.getBounds().isEmpty() ? juce::Rectangle<int>(388, 43, 299, 53) : filterButton.getBounds();
    const auto S = searchEditor.getBounds().isEmpty() ? juce::Rectangle<int>(751, 53, 256, 53) : searchEditor.getBounds();
    // p is the row pitch of the pane. A button height of 53 gives 53 * 0.89 = 47.17, cut to 47,
    // and so a pane height of 9 * 47 + 18 = 441.
    const int p = static_cast<int>(static_cast<float>(F.getHeight()) * 0.89f);
    filterPane.setBounds(F.getX(), static_cast<int>(static_cast<float>(F.getY() + F.getHeight() - 64) + 1.43f * static_cast<float>(F.getHeight())),
                         S.getRight() - F.getX(), 9 * p + 18);
    // For a pane 619 wide, W is 583 and t is (583 - 11) / 3 = 190, which puts the user switch at x
    // 94 and the favorites switch at 338.
    const int W = filterPane.getWidth() >= 37 ? filterPane.getWidth() - 36 : 0;
    const int t = (W - 11) / 3;
    userOnlyToggle.setBounds(t - 96, 18, 60, 35);
    favoritesOnlyToggle.setBounds(2 * t - 42, 18, 60, 35);
    clearButton.setBounds(W - 111, 18, 100, 30);

    tagFilterButtons.clear();
    const auto tags = manager.allTags;
    // A tag that has left the library would get no button and could not be switched off, so it is
    // dropped from the selection. Counting down keeps a removal from shifting the entries still to
    // be checked.
    for (int i = selectedTags.size(); --i >= 0;)
        if (!tags.contains(selectedTags[i]))
            selectedTags.remove(i);
    const auto authors = manager.allAuthors;
    filterViewport.setScrollBarsShown(true, false, false, false);
    filterViewport.setViewedComponent(&filterList, false);
    // Both columns share one scrolled list, so the longer one sets the height: 10 tags and 4
    // authors at a pitch of 47 make 470.
    filterList.setSize(W - 11, p * juce::jmax(tags.size(), authors.size()));
    const int viewportY = 2 * p + 18;
    // No taller than the room left in the pane: 441 - 112 = 329 pixels, so the 470 of that example
    // would scroll.
    filterViewport.setBounds(18, viewportY, W, juce::jmin(filterPane.getHeight() - viewportY, filterList.getHeight()));
    filterViewport.setScrollBarThickness(11);
    filterPane.addAndMakeVisible(filterViewport);
    for (int i = 0; i < tags.size(); ++i)
    {
        auto* b = makeFilterButton(tags[i], selectedTags.contains(tags[i]));
        b->setBounds(0, p * i, 259, 40);
        filterList.addAndMakeVisible(b);
        tagFilterButtons.add(b);
    }

    groupFilterButtons.clear();
    // Left edge of the author column: (583 - 29) / 2 + 18 = 295, clear of the tag buttons, which
    // end at 259.
    const int gx = (W - 29) / 2 + 18;
    for (int i = selectedAuthors.size(); --i >= 0;)
        if (!authors.contains(selectedAuthors[i]))
            selectedAuthors.remove(i);
    for (int i = 0; i < authors.size(); ++i)
    {
        auto* b = makeFilterButton(authors[i], selectedAuthors.contains(authors[i]));
        b->setBounds(gx, p * i, 259, 40);
        filterList.addAndMakeVisible(b);
        groupFilterButtons.add(b);
    }
    filterPane.addAndMakeVisible(userOnlyToggle);
    filterPane.addAndMakeVisible(favoritesOnlyToggle);

    // The column titles sit one pitch above the viewport, here at 112 - 47 = 65. drawFilterPane
    // reads both fields, so they are set before it is called.
    filterTagsY = viewportY - p;
    filterGroupsX = gx;
    const int pw = filterPane.getWidth(), ph = filterPane.getHeight();
    // The background is drawn at twice the pane's size and shrunk to fit, which keeps text and
    // edges sharp on dense displays. The transform lets drawFilterPane work in plain pane
    // coordinates, and jmax avoids an image of zero size.
    juce::Image picture(juce::Image::ARGB, juce::jmax(1, 2 * pw), juce::jmax(1, 2 * ph), true);
    {
        juce::Graphics g(picture);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        drawFilterPane(g);
    }
    filterPane.setImage(picture, juce::RectanglePlacement::stretchToFit);
    filterPane.setAlwaysOnTop(true);

    favoritesHeaderToggle.setToggleState(favoritesOnlyToggle.getToggleState(), juce::dontSendNotification);
    startTimer(FILTER_TIMER, 50);
}

void LibrarianComponent::drawFilterPane(juce::Graphics& g) const
{
    // Repeats the formulas of rebuildFilterComponent, and the two must stay equal or the names
    // drift away from their switches.
    const int W = filterPane.getWidth() >= 37 ? filterPane.getWidth() - 36 : 0;
    const int t = (W - 11) / 3;
    g.setColour(L::COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(filterPane.getWidth()), static_cast<float>(filterPane.getHeight()), 13.0f);
    g.setColour(L::BASE_FONT_COLOR);
    g.setFont(L::getNimbusSansFont("Book", 28.0f));
    // Each name runs up to its switch.
    L::drawWholeText(g, "User", { 18, 18, userOnlyToggle.getX() - 18, 35 }, juce::Justification::centredLeft);
    L::drawWholeText(g, "Favorites", { t + 36, 18, favoritesOnlyToggle.getX() - (t + 36), 35 }, juce::Justification::centredLeft);
    g.drawText("Tags", 22, filterTagsY, 85, 35, juce::Justification::centredLeft, true);
    g.drawText("Groups", filterGroupsX + 22, filterTagsY, 85, 35, juce::Justification::centredLeft, true);
}

// ---------------------------------------------------------------- events

void LibrarianComponent::buttonClicked(juce::Button* b)
{
    if (b == &filterButton)
    {
        // syncState applies the flag to the pane and rebuilds its contents, so it opens with the
        // tags and authors the library has now.
        filterPaneShown = !filterPaneShown;
        syncState();
        return;
    }
    if (b == &initButton)
    {
        if (context.allNotesOff)
            context.allNotesOff();
        manager.loadInit();
        return;
    }
    if (b == &shareButton)
    {
        // A user preset is shared as the file it already has. A factory preset is first written
        // out from its program XML.
        const auto c = manager.getCurrentPreset();
        if (c.author == "User")
        {
            const auto f = manager.userFileOf(c);
            if (f.existsAsFile())
                context.shareService.shareFiles({ f }, &shareButton, {});
            return;
        }
        if (c.author != "Zelk" || c.index < 0)
            return; // pack presets are not offered for sharing
        auto xml = context.processor.getProgramXML(c.index);
        if (xml == nullptr)
            return;
        const auto folder = context.shareFolder ? context.shareFolder() : privateShareFolder();
        // Only the file name of this path is used; the exported copy goes into the share folder.
        const auto named = manager.getPresetFile(c.name);
        if (folder == juce::File() || named == juce::File())
        {
            std::cerr << "Brevina: no private folder to share \"" << c.name << "\" from" << std::endl;
            return;
        }
        const auto f = folder.getChildFile(named.getFileName());
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 60;
        format.newLineChars = "\r\n";
        if (!writeFileAtomically(context.files, f, xml->toString(format)))
        {
            std::cerr << "Brevina: could not write " << f.getFullPathName() << " to share it" << std::endl;
            return;
        }
        ::chmod(f.getFullPathName().toRawUTF8(), 0600);
        context.shareService.shareFiles({ f }, &shareButton, {});
        return;
    }
    if (b == &deleteButton)
    {
        if (context.showDelete)
            context.showDelete();
        return;
    }
    // Must come before the test on focusedTagButtons: this button is in that array too, and would
    // otherwise be handled as a tag called "New Tag +".
    if (b == newTagButton && b != nullptr)
    {
        if (context.showNewTag)
            context.showNewTag();
        return;
    }
    if (b == &favoritesHeaderToggle)
    {
        // The header button does not filter by itself. The click is passed to the real toggle,
        // whose own buttonClicked call does the work, and the filter timer then copies the
        // resulting state back to the header.
        favoritesOnlyToggle.triggerClick();
        return;
    }
    if (b == &userOnlyToggle || b == &favoritesOnlyToggle)
    {
        refreshListBox();
        startTimer(FILTER_TIMER, 50);
        return;
    }
    if (b == &clearButton)
    {
        // Everything is reset silently so that the list is refreshed once, at the end. The rebuild
        // replaces the filter buttons with ones that are switched off and starts the timer that
        // updates the filter button.
        selectedAuthors.clear();
        selectedTags.clear();
        searchText = {};
        searchEditor.setText({}, false); // also clears its undo history
        userOnlyToggle.setToggleState(false, juce::dontSendNotification);
        favoritesOnlyToggle.setToggleState(false, juce::dontSendNotification);
        refreshListBox();
        rebuildFilterComponent();
        return;
    }
    auto* text = dynamic_cast<ZKJuceButtonText*>(b);
    if (text != nullptr && focusedTagButtons.contains(text))
    {
        const auto t = text->getButtonText();
        const auto c = manager.getCurrentPreset();
        // The preset's tags decide between adding and removing, not the button's toggle state,
        // which the click has already flipped. At the tag limit nothing is added, and syncState
        // rebuilds the buttons from the stored tags.
        if (c.tags.contains(t))
        {
            auto copy = c.tags;
            copy.removeString(t);
            manager.updateCurrentPreset([&copy](Preset& p) { p.tags = copy; });
        }
        else if (c.tags.size() <= PluginPresetManager::maxTagsPerPreset - 1)
            manager.addTagToCurrentPreset(t);
        manager.presetModifyListeners.broadcast(shownName(manager.getCurrentPreset().name));
        syncState();
        return;
    }
    for (auto [buttons, selection] : { std::pair { &tagFilterButtons, &selectedTags }, std::pair { &groupFilterButtons, &selectedAuthors } })
        if (text != nullptr && buttons->contains(text))
        {
            const auto t = text->getButtonText();
            if (text->getToggleState())
                selection->addIfNotAlreadyThere(t);
            else
                selection->removeString(t);
            // The pane is not rebuilt here, so the clicked button and the scroll position stay as
            // they are.
            refreshListBox();
            startTimer(FILTER_TIMER, 50);
            return;
        }
    const std::pair<juce::Button*, int> headers[] = { { &sortNameButton, 1 }, { &sortTagsButton, 3 }, { &sortAuthorButton, 5 } };
    for (const auto& [header, mode] : headers)
        if (b == header)
        {
            // The inactive headers were switched off by refreshListBox, so the first click on
            // Author toggles it on and gives 5 + 1 = 6; the second click gives 5.
            manager.sortMode = mode + (header->getToggleState() ? 1 : 0);
            refreshListBox();
            return;
        }
}

void LibrarianComponent::textEditorTextChanged(juce::TextEditor& e)
{
    if (&e == &searchEditor)
    {
        // Spaces around the text do not count, so a search made of spaces alone is no search.
        searchText = searchEditor.getText().trim();
        refreshListBox();
        startTimer(FILTER_TIMER, 50);
        return;
    }
    if (&e == &notesEditor)
    {
        // Only the first keystroke records the target. Later ones must not, or text typed for one
        // preset could be assigned to another that was loaded in the meantime.
        if (!notesPending)
        {
            const auto c = manager.getCurrentPreset();
            notesTargetId = c.uniqueId;
            notesTargetName = c.name;
            notesPending = true;
        }
        // Each keystroke restarts the countdown, so the notes are stored one second after the
        // typing stops.
        startTimer(NOTES_TIMER, 1000);
    }
}

// Does not tell the listeners; callers that want the change announced broadcast it themselves, and
// the destructor does not.
void LibrarianComponent::commitPendingNotes()
{
    stopTimer(NOTES_TIMER);
    if (!notesPending)
        return;
    // Cleared before the target is checked, so an edit for another preset is dropped for good and
    // not tried again.
    notesPending = false;
    const auto c = manager.getCurrentPreset();
    if (c.uniqueId != notesTargetId || c.name != notesTargetName)
        return; // typed for another preset: never lands on this one
    const auto notes = notesEditor.getText().trim();
    manager.updateCurrentPreset([&notes](Preset& p) { p.notes = notes; });
}

void LibrarianComponent::timerCallback(int id)
{
    // JUCE timers repeat until stopped; this makes both of them fire once per start.
    stopTimer(id);
    if (id == FILTER_TIMER)
    {
        favoritesHeaderToggle.setToggleState(favoritesOnlyToggle.getToggleState(), juce::dontSendNotification);
        // Any single criterion, even just a search text, lights the filter button, so a shortened
        // list is noticeable with the pane closed.
        const bool active = searchText.isNotEmpty() || userOnlyToggle.getToggleState() || favoritesOnlyToggle.getToggleState()
                            || !selectedTags.isEmpty() || !selectedAuthors.isEmpty();
        filterButton.setToggleState(active, juce::dontSendNotification);
        repaint();
    }
    else if (id == NOTES_TIMER && notesPending)
    {
        commitPendingNotes();
        manager.presetModifyListeners.broadcast(shownName(manager.getCurrentPreset().name));
    }
}

void LibrarianComponent::visibilityChanged()
{
    // Committed at once when hidden: if another preset became current before the timer fired, the
    // edit would be discarded.
    if (!isVisible() && notesPending)
    {
        commitPendingNotes();
        manager.presetModifyListeners.broadcast(shownName(manager.getCurrentPreset().name));
    }
}

void LibrarianComponent::editorShown(juce::Label* label, juce::TextEditor& editor)
{
    // A label creates a new text editor for each edit, so the length limit and colours have to be
    // set every time.
    if (label == &nameLabel)
    {
        editor.setInputRestrictions(maxNameLength);
        setEditorColours(editor);
    }
}

void LibrarianComponent::labelTextChanged(juce::Label* label)
{
    if (label != &nameLabel)
        return;
    const auto text = nameLabel.getText().trim();
    juce::String name;
    int taken = 0;
    // Characters from 0x4FF upwards are left out and do not count towards the limit: "Pad", an
    // arrow (0x2192) and "1" become "Pad1".
    for (auto p = text.getCharPointer(); !p.isEmpty() && taken < maxNameLength; ++p)
        if (*p < 0x4FF)
        {
            name += juce::String::charToString(*p);
            ++taken;
        }
    const auto c = manager.getCurrentPreset();
    if (name.isEmpty())
        nameLabel.setText({}, juce::dontSendNotification);
    else if (name != c.name)
    {
        // A name that is already taken is not applied here; the warning gets both names and the
        // preset keeps its old one for now.
        if (manager.presetFileExists(name))
        {
            if (context.showRenameWarning)
                context.showRenameWarning(c.name, name);
        }
        else
            manager.performPresetFileRename(c.name, name);
    }
    // Brings the label back in line with the manager, so an empty or refused entry is replaced by
    // the preset's current name.
    syncState();
}

// ---------------------------------------------------------------- sync and the pane

void LibrarianComponent::syncState()
{
    // Updates are skipped while hidden, so this has to be called again once the component is
    // visible.
    if (!isVisible())
        return;
    filterPane.setVisible(filterPaneShown);
    // Starts again from the library's tags each time, since updateFocused adds those of the
    // current preset to the list.
    allTags = manager.allTags;
    refreshListBox();
    rebuildFilterComponent();
    updateFocused();
}

void LibrarianComponent::updateFocused()
{
    const auto c = manager.getCurrentPreset();
    // A pending notes edit belongs to the preset it was typed for; another preset drops it.
    if (notesPending && (c.uniqueId != notesTargetId || c.name != notesTargetName))
    {
        notesPending = false;
        stopTimer(NOTES_TIMER);
    }
    nameLabel.setText(c.name, juce::dontSendNotification);
    if (!notesPending)
    {
        // Set without a notification; otherwise loading a preset's notes would count as typing and
        // start a pending edit.
        notesEditor.setText(c.notes, false);
        // Notes read from their beginning, not from where the text happened to end.
        notesEditor.setCaretPosition(0);
    }
    authorLabel.setText(c.author, juce::dontSendNotification);
    dateLabel.setText(juce::Time(c.date).formatted("%Y/%m/%d %H:%M:%S"), juce::dontSendNotification);
    // Index -1 marks a user preset, the only kind that can be edited or deleted. An index of 0 or
    // more with author "Zelk" marks a factory preset, which can be shared only. Other presets,
    // such as those from packs, allow none of this.
    const bool isUser = c.index == -1;
    const auto userFile = isUser ? manager.userFileOf(c) : juce::File();
    deleteButton.setVisible(isUser && userFile.existsAsFile());
    const bool factory = c.index >= 0 && c.author == "Zelk";
    shareButton.setVisible((isUser && userFile.existsAsFile()) || factory);
    nameLabel.setEditable(isUser, false, false);
    notesEditor.setInterceptsMouseClicks(isUser, isUser);
    notesEditor.setReadOnly(!isUser);

    for (auto* b : focusedTagButtons)
        b->setLookAndFeel(nullptr);
    focusedTagButtons.clear();
    // Reset together with the array, as it pointed at one of the buttons just removed.
    newTagButton = nullptr;
    const auto T = c.tags;
    auto* add = new ZKJuceButtonText("New Tag +", this, &tagLook);
    setTextButtonColours(*add, L::MENU_SEPARATOR, L::MENU_SEPARATOR, L::INACTIVE_FONT_COLOR, L::INACTIVE_FONT_COLOR);
    add->setBounds(0, 0, 260, 53);
    tagList.addAndMakeVisible(add);
    focusedTagButtons.add(add);
    newTagButton = add;
    tagList.setEnabled(isUser);

    // A tag found only on this preset still gets a button, without which it could not be taken
    // off.
    for (const auto& tag : c.tags)
        if (tag.isNotEmpty())
            allTags.addIfNotAlreadyThere(tag);
    // The width is needed now to wrap the rows; the final height is set at the end, when the
    // number of rows is known. The usable width is 659 - 11 = 648.
    tagViewport.setBounds(1139, 768, 659, tagViewport.getHeight());
    const int wrap = tagViewport.getWidth() - tagViewport.getScrollBarThickness();
    // The tag rows start below the New Tag button, which takes up the first 53 pixels.
    int x = 0, y = 74;
    for (const auto& tag : allTags)
    {
        if (tag.isEmpty())
            continue;
        auto* b = new ZKJuceButtonText(tag, this, &tagLook);
        b->setName("focusedTag");
        b->setClickingTogglesState(true);
        setTextButtonColours(*b, L::BASE_FONT_COLOR, L::MENU_SEPARATOR, L::DARK_FONT_COLOR, L::MOD_GROUP_GLOBAL_COLOUR);
        b->setToggleState(T.contains(tag), juce::dontSendNotification);
        const int w = b->getBestWidthForHeight(53) + 26;
        // Buttons 200 wide land at x 0, 213 and 426. The next would start at 639 and end at 839,
        // past 648, so it moves to x 0 one row down, from y 74 to 135.
        if (x + w > wrap)
        {
            x = 0;
            y += 61;
        }
        b->setBounds(x, y, w, 53);
        tagList.addAndMakeVisible(b);
        focusedTagButtons.add(b);
        x += w + 13;
    }
    int set = 0;
    for (const auto& tag : T)
        if (tag.isNotEmpty())
            ++set;
    // At the limit only the tags already set stay enabled, so they can still be removed. The New
    // Tag button is never toggled on and is disabled with the rest.
    for (auto* b : focusedTagButtons)
        b->setEnabled(b->getToggleState() || set < PluginPresetManager::maxTagsPerPreset);
    tagList.setBounds(0, 0, 647, y + 61);
    // Grows with the rows up to 305 pixels: three rows need 196 + 61 = 257 and fit, four need 318
    // and scroll.
    tagViewport.setBounds(1139, 768, 659, juce::jmin(y + 61, 305));
    repaint();
}
} // namespace brevina
