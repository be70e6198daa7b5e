// The librarian's current-preset pane: name, notes, tags, Init, Share and Delete.

#include "LibraryFixture.h"

#include <sys/stat.h>

namespace librarytest
{

// JUCE reports a child as disabled when its parent is, so the one check on tagList covers every
// tag button inside it.
TEST_F(LibraryTest, AFactoryPresetIsReadOnlyWithShareAndNoDelete)
{
    loadByName("Acid Bass 1");
    auto& l = librarian();
    EXPECT_EQ(l.nameLabel.getText(), "Acid Bass 1");
    EXPECT_EQ(l.authorLabel.getText(), "Zelk");
    EXPECT_FALSE(l.nameLabel.isEditableOnSingleClick());
    EXPECT_FALSE(l.deleteButton.isVisible());
    EXPECT_TRUE(l.shareButton.isVisible());
    EXPECT_FALSE(l.tagList.isEnabled());
    // Both flags start true so that the call has to write false into each; a getter that left them
    // alone would fail the checks.
    bool self = true, children = true;
    l.notesEditor.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST_F(LibraryTest, APackPresetShowsNoShare)
{
    const auto packName = packs->items[0]->name;
    search(packs->items[0]->presets[0]->getStringAttribute("name"));
    auto& l = librarian();
    int row = -1;
    // The row is picked by author because the search text alone may also match presets of other
    // authors. There is no break, so the last match wins.
    for (int i = 0; i < l.rows.size(); ++i)
        if (l.rows[i].author == packName)
            row = i;
    ASSERT_GE(row, 0);
    library().setCurrentFilteredPreset(row);
    pump();
    EXPECT_EQ(library().getCurrentPreset().author, packName);
    EXPECT_FALSE(l.shareButton.isVisible());
    EXPECT_FALSE(l.deleteButton.isVisible());
    // Calling the handler directly skips the hidden button, so the handler itself has to refuse a
    // pack preset.
    l.buttonClicked(&l.shareButton); // even a stray call shares nothing
    EXPECT_TRUE(share.calls.empty());
}

TEST_F(LibraryTest, AFactoryShareWritesOnePrivateFileThatLoadsBack)
{
    loadByName("Acid Bass 1");
    auto& l = librarian();
    // triggerClick only posts the click; the handler runs inside pump, so nothing may be checked
    // before it.
    l.shareButton.triggerClick();
    pump();
    ASSERT_EQ(share.calls.size(), 1u);
    ASSERT_EQ(share.calls[0].files.size(), 1);
    const auto f = share.calls[0].files[0];
    EXPECT_EQ(share.calls[0].anchor, &l.shareButton);
    EXPECT_EQ(f.getParentDirectory(), shareFolder);
    EXPECT_EQ(f.getFileName(), "Acid Bass 1.brevinaPreset");
    struct stat st {};
    ASSERT_EQ(::stat(f.getFullPathName().toRawUTF8(), &st), 0);
    // The mask strips the file type bits: a regular file's 0100600 becomes 0600, which is read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(PluginPresetManager::getPresetFromXmlData(f.loadFileAsString()).name, "Acid Bass 1");
    EXPECT_EQ(shareFolder.findChildFiles(juce::File::findFiles, false, "*").size(), 1); // no temporary left
}

TEST_F(LibraryTest, AFailedFactoryShareWriteSharesNothing)
{
    loadByName("Acid Bass 1");
    // The fault must be armed before the click, because the write happens while pump delivers it.
    files.failAt(brevina::testing::FaultyFileStore::Step::flush);
    librarian().shareButton.triggerClick();
    pump();
    EXPECT_TRUE(share.calls.empty());
    EXPECT_FALSE(shareFolder.getChildFile("Acid Bass 1.brevinaPreset").exists());
}

// Two records share the name "Bar" but have different files, so whatever looks a preset up by name
// could pick the wrong one. Share and Delete have to follow the file in the current record.
TEST_F(LibraryTest, ShareAndDeleteUseTheRecordsFileNotItsName)
{
    // "Bar" is saved, then copied to "Foo": Foo's name attribute says "Bar".
    const auto bar = saveUser("Bar");
    const auto foo = bar.getSiblingFile("Foo.brevinaPreset");
    ASSERT_TRUE(bar.copyFileTo(foo));
    // The copy was made behind the library's back, so it has to rescan before a record for it
    // exists.
    library().refreshPresets();
    auto presets = library().getPresets();
    int fooPosition = -1;
    for (int i = 0; i < presets.size(); ++i)
        if (juce::File(presets[i].file) == foo)
            fooPosition = i;
    ASSERT_GE(fooPosition, 0);
    ASSERT_EQ(presets[fooPosition].name, "Bar");
    library().setCurrentPreset(presets[fooPosition]);
    panel->activePresetChanged("Bar");
    auto& l = librarian();
    EXPECT_TRUE(l.deleteButton.isVisible());
    ASSERT_TRUE(l.shareButton.isVisible());
    l.shareButton.triggerClick();
    pump();
    ASSERT_EQ(share.calls.size(), 1u);
    ASSERT_EQ(share.calls[0].files.size(), 1);
    // A user preset is shared as its own file; a factory preset is first written into the share
    // folder.
    EXPECT_EQ(share.calls[0].files[0], foo);
    // Confirming the delete overlay deletes Foo, not Bar.
    l.deleteButton.triggerClick();
    pump();
    // The button only reports through the context callback, which the fixture counts. The file is
    // still there until the next line does what a confirmation would do.
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(library().deleteCurrentPreset());
    EXPECT_FALSE(foo.exists());
    EXPECT_TRUE(bar.exists());
}

TEST_F(LibraryTest, RenamingTrimsFiltersAndAsksBeforeOverwriting)
{
    saveUser("a_b");
    // Saving makes a preset current, so "Mine" is the one renamed below, while "a_b" stays on disk
    // as the file that "a/b" would collide with.
    saveUser("Mine");
    auto& l = librarian();
    ASSERT_TRUE(l.nameLabel.isEditableOnSingleClick());

    // An empty expectedName with asks false stands for input that is ignored: the preset keeps its
    // name.
    struct Case
    {
        juce::String typed, expectedName;
        bool asks;
    };
    const Case cases[] = {
        { "  Spaced  ", "Spaced", false },
        { juce::String::fromUTF8("Бас\xe4\xbd\xa0\xe5\xa5\xbd"), juce::String::fromUTF8("Бас"), false },
        { juce::String::repeatedString("n", 40), juce::String::repeatedString("n", 32), false },
        { "a/b", juce::String(), true }, // its file would be "a_b": ask first
        { "   ", juce::String(), false },
    };
    for (const auto& c : cases)
    {
        // Read again on each turn, because an accepted case renames the preset. By the time "a/b"
        // is typed the name is 32 times "n", and that is what has to survive.
        const auto before = library().getCurrentPreset().name;
        renameWarnings.clear();
        // The synchronous notification runs the rename as if the label's editor had been closed;
        // pump then delivers whatever it posted.
        l.nameLabel.setText(c.typed, juce::sendNotificationSync);
        pump();
        if (c.asks)
        {
            ASSERT_EQ(renameWarnings.size(), 1u) << c.typed;
            EXPECT_EQ(renameWarnings[0].second, c.typed);
            EXPECT_EQ(library().getCurrentPreset().name, before);
        }
        else if (c.expectedName.isEmpty())
        {
            EXPECT_EQ(library().getCurrentPreset().name, before);
        }
        else
        {
            EXPECT_TRUE(renameWarnings.empty());
            EXPECT_EQ(library().getCurrentPreset().name, c.expectedName) << c.typed;
            EXPECT_TRUE(library().getPresetFile(c.expectedName).existsAsFile());
        }
        // The label has to fall back to the stored name in every case: "  Spaced  " turns into
        // "Spaced", and a refused "a/b" gives way to the old name.
        EXPECT_EQ(l.nameLabel.getText(), library().getCurrentPreset().name);
    }
    // The editor of the label takes at most 32 characters.
    juce::TextEditor editor;
    // JUCE applies input filters in insertTextAtCaret and not in setText, so the text is typed in
    // one character at a time.
    l.editorShown(&l.nameLabel, editor);
    typeInto(editor, juce::String::repeatedString("x", 40));
    EXPECT_EQ(editor.getText().length(), 32);
}

TEST_F(LibraryTest, NotesCommitAfterASecondTrimmedAndOnClosing)
{
    saveUser("Notes One");
    auto& l = librarian();
    struct Recorder : PresetModifyListener
    {
        void activePresetModified(const juce::String& n) override { names.add(n); }
        juce::StringArray names;
    } recorder;
    // The recorder is a local object, so it has to be removed before the test returns. Only EXPECT
    // checks stand between add and remove, since a failing ASSERT would leave early and keep it
    // registered.
    library().presetModifyListeners.add(&recorder);
    l.notesEditor.setText("  deep and round  ", true);
    pump();
    EXPECT_TRUE(l.isTimerRunning(LibrarianComponent::NOTES_TIMER));
    EXPECT_EQ(l.getTimerInterval(LibrarianComponent::NOTES_TIMER), 1000);
    // Running the callback by hand commits at once, without waiting out the 1000 ms.
    l.timerCallback(LibrarianComponent::NOTES_TIMER);
    EXPECT_EQ(library().getCurrentPreset().notes, "deep and round");
    EXPECT_EQ(l.notesEditor.getText(), "deep and round");
    // One commit gives exactly one notification. This is checked here because the commits below
    // would add more names.
    EXPECT_EQ(recorder.names, juce::StringArray("Notes One"));

    // Typed, then the library closes within the second: kept.
    l.notesEditor.setText("closed quickly", true);
    pump();
    panel->setVisible(false);
    EXPECT_EQ(library().getCurrentPreset().notes, "closed quickly");

    // Typed, then the panel goes (the editor closes): kept.
    panel->setVisible(true);
    l.notesEditor.setText("editor closed", true);
    pump();
    library().presetModifyListeners.remove(&recorder);
    // Destroying the panel has to commit the pending text. The library belongs to the processor
    // and outlives the panel, but l refers into the panel and must not be used after this.
    panel.reset();
    EXPECT_EQ(library().getCurrentPreset().notes, "editor closed");
}

TEST_F(LibraryTest, APendingNotesEditNeverLandsOnAnotherPreset)
{
    saveUser("First");
    auto& l = librarian();
    l.notesEditor.setText("for First", true);
    pump();
    // saveUser also pumps, so the pane has already heard of the new current preset when it
    // returns.
    saveUser("Second"); // another preset becomes current before the commit
    EXPECT_FALSE(l.notesPending);
    // The timer and the panel's destruction are the two remaining ways to commit; both are run to
    // show that neither writes the old text to "Second".
    l.timerCallback(LibrarianComponent::NOTES_TIMER);
    panel.reset();
    EXPECT_EQ(library().getCurrentPreset().name, "Second");
    EXPECT_NE(library().getCurrentPreset().notes, "for First");
}

TEST_F(LibraryTest, TagsToggleUpToThreeAndTheLibraryRefusesBadTags)
{
    saveUser("Tagged");
    // The saved preset may carry tags from the current sound; clearing them makes the limit of
    // three count from zero.
    library().updateCurrentPreset([](Preset& p) { p.tags.clear(); });
    auto& l = librarian();
    EXPECT_TRUE(l.tagList.isEnabled());
    ASSERT_NE(l.newTagButton, nullptr);
    l.newTagButton->triggerClick();
    pump();
    EXPECT_EQ(newTags, 1);

    struct Case
    {
        juce::String tag;
        bool added;
    };
    // The order matters. "  x  " is stored trimmed, so the later "x" is a duplicate; "Deep" and
    // "Warm" then fill the three places, and "Fourth" is refused only because of the limit.
    const Case cases[] = {
        { "", false },     { "  x  ", true }, { "a;b", false }, { juce::String("bad") + juce::String::charToString(0x07), false },
        { "x", false },    { "Deep", true },  { "Warm", true }, { "Fourth", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(library().addTagToCurrentPreset(c.tag), c.added) << c.tag.toStdString();
    // The tags went in as x, Deep, Warm but are stored in sorted order.
    EXPECT_EQ(library().getCurrentPreset().tags, juce::StringArray({ "Deep", "Warm", "x" }));
    EXPECT_TRUE(library().allTags.contains("x"));

    // Three set: only those three stay clickable, New Tag too is off.
    panel->activePresetModified("Tagged");
    // The New Tag button is in this list too, so a count of 3 also needs it to be disabled.
    int enabled = 0;
    for (auto* b : l.focusedTagButtons)
        if (b->isEnabled())
        {
            ++enabled;
            EXPECT_TRUE(b->getToggleState());
        }
    EXPECT_EQ(enabled, 3);
    EXPECT_FALSE(l.newTagButton->isEnabled());

    // Switching "x" off enables the others again.
    for (auto* b : l.focusedTagButtons)
        if (b->getButtonText() == "x")
        {
            b->triggerClick();
            break;
        }
    pump();
    EXPECT_EQ(library().getCurrentPreset().tags, juce::StringArray({ "Deep", "Warm" }));
    EXPECT_TRUE(l.newTagButton->isEnabled());
    for (auto* b : l.focusedTagButtons)
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(LibraryTest, TagButtonsWrapAtTheViewportWidth)
{
    saveUser("Wraps");
    auto& l = librarian();
    // The names go straight into allTags, with no preset carrying them; syncState then builds a
    // button for each. Thirty are enough to fill several rows.
    for (int i = 0; i < 30; ++i)
        library().allTags.addIfNotAlreadyThere("Tag Number " + juce::String(i));
    l.syncState();
    // lastY of -1 means no button seen yet, so the first row is counted without a spacing check.
    // The loop relies on the buttons being listed in layout order: a new y is a new row.
    int rowsSeen = 0, lastY = -1;
    for (auto* b : l.focusedTagButtons)
    {
        if (b == l.newTagButton)
            continue;
        EXPECT_LE(b->getRight(), 648);
        if (b->getY() != lastY)
        {
            if (lastY >= 0)
            {
                EXPECT_EQ(b->getY(), lastY + 61);
            }
            lastY = b->getY();
            ++rowsSeen;
        }
    }
    EXPECT_GT(rowsSeen, 2);
    EXPECT_EQ(l.tagViewport.getHeight(), 305);
    // The view is 305 high, five row steps of 61; a taller list shows that the remaining rows can
    // be scrolled to.
    EXPECT_GT(l.tagList.getHeight(), 305);
}

TEST_F(LibraryTest, InitReleasesTheKeyboardAndMakesInitCurrent)
{
    loadByName("Acid Bass 1");
    librarian().initButton.triggerClick();
    pump();
    // The counter runs from the start of the test, so 1 also shows that loadByName, which goes
    // straight to the library, released no notes.
    EXPECT_EQ(notesOff, 1);
    EXPECT_EQ(library().getCurrentPreset().name, "Init");
    EXPECT_EQ(library().getCurrentPreset().index, -1);
    EXPECT_EQ(librarian().nameLabel.getText(), "Init");
}
TEST_F(LibraryTest, ASelectedPresetsNotesShowTheirBeginning)
{
    // "System Bass" comes twice so that returning to a preset is tested as well as showing it
    // first.
    for (const char* name : { "System Bass", "Acid Bass 1", "System Bass" })
    {
        SCOPED_TRACE(name);
        loadByName(name);
        auto& notes = librarian().notesEditor;
        const auto text = library().getCurrentPreset().notes;
        // With text that fits the box nothing could scroll, and the checks below would prove
        // nothing.
        ASSERT_GT(notes.getFont().getStringWidthFloat(text), static_cast<float>(notes.getWidth())) << "notes longer than the box";
        EXPECT_EQ(notes.getText(), text);
        // A JUCE text editor scrolls to keep its caret in view, so a caret at 0 keeps the
        // beginning visible.
        EXPECT_EQ(notes.getCaretPosition(), 0);
        // The first word is drawn from inside the box's left edge, not scrolled off it.
        const auto lines = testsupport::paintTexts(notes);
        ASSERT_FALSE(lines.empty());
        const auto firstWord = text.upToFirstOccurrenceOf(" ", false, false);
        EXPECT_TRUE(lines.front().text.startsWith(firstWord)) << lines.front().text;
        EXPECT_GE(lines.front().left, 0.0f);
    }
}
} // namespace librarytest
