#pragma once

// The Library tab: the filtered, sorted preset list with its search, filter pane and sort
// headers on the left, the current preset's pane (name, author, date, notes, tags, Init,
// Share, Delete) on the right. A view over the preset library: the filters are pushed into
// the library on every refresh and the list read back. Message thread only.

#include "LibraryContext.h"

#include "BrevinaButtonLookAndFeels.h"
#include "ToggleLookAndFeels.h"
#include "ZKJuceButtons.h"
#include "ZKJuceDisplays.h"

namespace brevina
{
class LibrarianComponent : public juce::Component,
                           public juce::ListBoxModel,
                           public juce::Button::Listener,
                           public juce::TextEditor::Listener,
                           public juce::Label::Listener,
                           public juce::MultiTimer
{
public:
    explicit LibrarianComponent(LibraryContext& context);
    ~LibrarianComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void editorShown(juce::Label*, juce::TextEditor&) override;
    void labelTextChanged(juce::Label*) override;
    void timerCallback(int id) override;
    int getNumRows() override { return rows.size(); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int, const juce::MouseEvent&) override {}
    void returnKeyPressed(int) override;

    void syncState();
    void refreshListBox();
    void rebuildFilterComponent();
    // The filter pane's own background and names (its picture), in pane units.
    void drawFilterPane(juce::Graphics&) const;
    void updateFocused();
    void previewPreset(int row);
    bool isRowCurrentPreset(int row);
    ZKJuceButtonText* makeFilterButton(const juce::String& text, bool on);
    // A pending notes edit lands now on the preset it was typed for (nothing when none).
    void commitPendingNotes();

    enum Timers
    {
        NOTES_TIMER = 1,
        FILTER_TIMER = 2
    };
    static constexpr int maxSearchLength = 28;
    static constexpr int maxNameLength = 32;

    LibraryContext& context;
    PluginPresetManager& manager;

    TagButtonLookAndFeel tagLook;
    FilterButtonLookAndFeel filterLook;
    LibrarianSortButtonLookAndFeel sortLook;
    SettingsToggleButtonLookAndFeel toggleLook;

    juce::ListBox listBox;
    ZKJuceButtonText filterButton;
    ZKJuceButton initButton, shareButton, deleteButton;
    ZKJuceButtonText* newTagButton = nullptr;
    juce::StringArray selectedTags, selectedAuthors, allTags;
    ZKJuceLabel nameLabel;
    ZKJuceTextEditor notesEditor;
    juce::Rectangle<int> nameArea { 1139, 156, 647, 106 }, notesArea { 1144, 415, 647, 274 };
    juce::Label authorLabel, dateLabel;
    ZKJuceTextEditor searchEditor;
    juce::String searchText;
    juce::ImageComponent filterPane;
    int filterTagsY = 0, filterGroupsX = 0;
    ZKJuceButtonToggleSwipe favoritesOnlyToggle, userOnlyToggle;
    ZKJuceButtonToggle favoritesHeaderToggle;
    ZKJuceButtonText clearButton;
    ZKJuceButtonText sortNameButton, sortTagsButton, sortAuthorButton;
    juce::Viewport filterViewport, tagViewport;
    juce::Component filterList, tagList;
    juce::OwnedArray<ZKJuceButtonText> focusedTagButtons, tagFilterButtons, groupFilterButtons;
    bool filterPaneShown = false;
    juce::Array<Preset> rows;

    // The last row clicked and whether that click was the first of a double click, so its
    // second click loads nothing.
    int lastClickedRow = -1;
    // The preset a pending notes edit belongs to (its uniqueId and name); empty when none.
    juce::String notesTargetId, notesTargetName;
    bool notesPending = false;

    juce::Image starOn, starOff, badge, magnifier;
};
} // namespace brevina
