// The overlay dialogs: layouts, filters, keys, and the preset dialogs against a library whose
// file operations answer true or false, fail on demand and can block.

#include "GuiTestSupport.h"
#include "ZKJucePopups.h"

#include <atomic>
#include <map>

namespace
{
// A preset library in a temporary folder whose writes can fail or wait.
class FakeLibrary : public PresetDialogOwner
{
public:
    FakeLibrary() { folder.createDirectory(); }
    ~FakeLibrary() override
    {
        // Lets a write that is still waiting go on at once and not sit out its time limit.
        gate.signal();
        folder.deleteRecursively();
    }

    juce::String currentPresetName() override { return current; }
    // Each file operation here goes through this mapping, so the existence check and the write
    // agree on the file. A blank name gives an empty File, which never exists.
    juce::File presetFileFor(const juce::String& name) override
    {
        if (name.trim().isEmpty())
            return {};
        return folder.getChildFile(name.replaceCharacter('/', '_') + ".brevina");
    }
    bool presetFileExists(const juce::String& name) override { return presetFileFor(name).existsAsFile(); }
    // Works in two steps: the call itself fixes the text and the file, and the returned job does
    // the slow part later on another thread. A preset edited or switched in between does not
    // change what is written.
    Job saveCurrentPresetAs(const juce::String& name) override
    {
        const juce::String text = state; // taken now, on the message thread
        const juce::File file = presetFileFor(name);
        return [this, text, file] {
            // Counted before the wait and the failure check, so an attempt that blocks or fails
            // still shows.
            ++writes;
            if (block)
                gate.wait(5000);
            if (fail)
                return false;
            return file.replaceWithText(text);
        };
    }
    Job renamePreset(const juce::String& from, const juce::String& to) override
    {
        const juce::File a = presetFileFor(from), b = presetFileFor(to);
        // The source is deleted only after the copy has succeeded, so a failed rename leaves the
        // old preset in place. An existing target is replaced.
        return [this, a, b] { return !fail && a.copyFileTo(b) && a.deleteFile(); };
    }
    Job deleteCurrentPreset() override
    {
        // The current preset is looked up now and not when the job runs, so a later switch cannot
        // redirect the deletion.
        const juce::File file = presetFileFor(current);
        return [this, file] { return !fail && file.deleteFile(); };
    }
    juce::StringArray& allTags() override { return tags; }
    juce::StringArray currentPresetTags() override { return presetTags; }
    void setCurrentPresetTags(const juce::StringArray& t) override { presetTags = t; }
    void broadcastPresetModified(const juce::String& name) override { modified.add(name); }
    void checkReview() override { ++reviews; }

    // The random suffix keeps separate runs, and libraries alive at the same time, out of each
    // other's folders.
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("brevina-popups-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    juce::String current = "Init";
    juce::String state = "<state a=\"1\"/>";
    juce::StringArray tags, presetTags, modified;
    // Atomic because the test sets or reads these on the message thread while a job uses them on
    // its own.
    std::atomic<bool> fail { false }, block { false };
    std::atomic<int> writes { 0 };
    juce::WaitableEvent gate;
    int reviews = 0;
};

using testsupport::waitUntil;

// The overwrite dialog is declared before the save-as and rename dialogs because both keep a
// pointer to it; this order also makes it outlive them.
struct Dialogs
{
    explicit Dialogs(FakeLibrary& lib) : overwrite(&lib), saveAs(&lib, &overwrite), newTag(&lib), remove(&lib), rename(&lib, &overwrite)
    {
        // The casts give the list one element type, which the compiler could not deduce from six
        // different dialog pointers.
        for (juce::Component* c : { static_cast<juce::Component*>(&overwrite), static_cast<juce::Component*>(&saveAs),
                                    static_cast<juce::Component*>(&newTag), static_cast<juce::Component*>(&remove),
                                    static_cast<juce::Component*>(&rename), static_cast<juce::Component*>(&alert) })
        {
            c->setBounds(0, 0, 700, 400);
            c->setVisible(false);
        }
    }
    testsupport::ScopedDefaultLook look;
    ZKJucePopupOverwrite overwrite;
    ZKJucePopupSaveAs saveAs;
    ZKJucePopupNewTag newTag;
    ZKJucePopupDelete remove;
    ZKJucePopupRename rename;
    ZKJucePopupAlert alert;
};

const juce::KeyPress returnKey(juce::KeyPress::returnKey), escapeKey(juce::KeyPress::escapeKey);
} // namespace

TEST(Popups, LayoutsAt700By400)
{
    FakeLibrary lib;
    Dialogs d(lib);
    ZKJucePopup base("T", "M", "OK", "Cancel");
    base.setBounds(0, 0, 700, 400);
    // setBounds has already laid the dialog out, so this second pass checks that layout gives the
    // same result when repeated.
    base.resized();
    for (juce::Component* c : { static_cast<juce::Component*>(&d.overwrite), static_cast<juce::Component*>(&d.saveAs),
                                static_cast<juce::Component*>(&d.newTag), static_cast<juce::Component*>(&d.remove),
                                static_cast<juce::Component*>(&d.rename), static_cast<juce::Component*>(&d.alert) })
        c->resized();
    using R = juce::Rectangle<int>;
    // Rows are centred in the width of 700. The three save-as buttons are 160 wide with gaps of 20
    // and run from 90 to 610, leaving 90 on each side. The base dialog uses the outer two of those
    // places, and the alert's single button has its middle at 350.
    const struct
    {
        const char* name;
        juce::Component& child;
        R expected;
    } cases[] = {
        { "base cancel", base.cancelButton, R(90, 316, 160, 40) },
        { "base ok", base.okButton, R(450, 316, 160, 40) },
        { "base text", base.textEditor, R(40, 200, 620, 40) },
        { "save-as random", d.saveAs.randomButton, R(270, 316, 160, 40) },
        { "save-as save", d.saveAs.okButton, R(450, 316, 160, 40) },
        { "new-tag title", d.newTag.titleLabel, R(40, 60, 620, 50) },
        { "delete message", d.remove.messageLabel, R(40, 110, 620, 150) },
        { "delete cancel", d.remove.cancelButton, R(170, 320, 160, 40) },
        { "delete button", d.remove.deleteButton, R(370, 320, 160, 40) },
        { "rename label", d.rename.nameLabel, R(40, 200, 620, 40) },
        { "rename save", d.rename.saveButton, R(370, 320, 160, 40) },
        { "alert title", d.alert.titleLabel, R(40, 60, 620, 80) },
        { "alert okay", d.alert.okayButton, R(270, 320, 160, 40) },
        { "overwrite title", d.overwrite.titleLabel, R(40, 40, 620, 50) },
        { "overwrite message", d.overwrite.messageLabel, R(40, 90, 620, 230) },
        { "overwrite cancel", d.overwrite.cancelButton, R(80, 320, 230, 40) },
        { "overwrite button", d.overwrite.overwriteButton, R(390, 320, 230, 40) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.child.getBounds(), c.expected) << c.name;
}

TEST(Popups, NameAndTagFilters)
{
    const juce::String forty = juce::String::repeatedString("a", 40);
    juce::String mixed;
    for (int i = 0; i < 40; ++i)
        mixed += juce::String::charToString(static_cast<juce::juce_wchar>(i % 2 == 0 ? 0x0410 + i : 0x4E00 + i)); // Cyrillic kept, CJK dropped
    // Names are cut to 32 characters, and outer spaces go only when trimming is asked for. Of the
    // 40 mixed characters, the 20 at even positions are kept.
    const struct
    {
        juce::String in;
        bool trim;
        int expectedLength;
    } cases[] = { { forty, false, 32 }, { "  ab  ", false, 6 }, { "  ab  ", true, 2 }, { mixed, false, 20 } };
    for (const auto& c : cases)
        EXPECT_EQ(popups::filterName(c.in, c.trim).length(), c.expectedLength) << c.in;
    const juce::String kept = popups::filterName(mixed, false);
    // Kept character i came from position 2 * i, so the fourth one, i = 3, must be 0x0416.
    for (int i = 0; i < kept.length(); ++i)
        EXPECT_EQ(static_cast<int>(kept[i]), 0x0410 + 2 * i); // order kept
    // Only one of these two neighbours gets through, which pins the upper edge of the accepted
    // characters.
    EXPECT_EQ(popups::filterName(juce::String::charToString(1278) + juce::String::charToString(1279), false).length(), 1);
    // Tags lose semicolons and double quotes, while the letters around them close up.
    EXPECT_EQ(popups::filterTag("a;b\"c"), "abc");
}

TEST(Popups, TypedTextIsFilteredRandomNamesBypass)
{
    FakeLibrary lib;
    Dialogs d(lib);
    d.saveAs.show();
    d.saveAs.textEditor.setText(juce::String::repeatedString("x", 40), true);
    testsupport::pumpMessages(); // the editor tells its listeners asynchronously
    EXPECT_EQ(d.saveAs.textEditor.getText().length(), 32);
    d.newTag.show();
    d.newTag.textEditor.setText("bass;\"deep\"", true);
    testsupport::pumpMessages();
    EXPECT_EQ(d.newTag.textEditor.getText(), "bassdeep");
    d.rename.show();
    // The label notifies synchronously, so its filter has run by the next line and no pumping is
    // needed.
    d.rename.nameLabel.setText("  padded  ", juce::sendNotificationSync);
    EXPECT_EQ(d.rename.nameLabel.getText(), "padded"); // only rename trims
    d.saveAs.show();
    d.saveAs.pickRandomName();
    EXPECT_TRUE(d.saveAs.textEditor.getText().containsChar(' '));
}

TEST(Popups, KeysOnlyWhileVisibleEscapeClosesReturnConfirms)
{
    FakeLibrary lib;
    Dialogs d(lib);
    // A hidden dialog must answer false, so that the key stays available to other components.
    EXPECT_FALSE(d.alert.keyPressed(escapeKey));
    d.alert.showFactoryShareAlert();
    EXPECT_TRUE(d.alert.getWantsKeyboardFocus());
    EXPECT_FALSE(d.alert.keyPressed(returnKey)); // the alert ignores Return
    EXPECT_TRUE(d.alert.isVisible());
    EXPECT_TRUE(d.alert.keyPressed(escapeKey));
    EXPECT_FALSE(d.alert.isVisible());
    EXPECT_FALSE(d.alert.getWantsKeyboardFocus());

    // Empty captions hide the buttons, which leaves Escape as the way to close the dialog.
    ZKJucePopup noButtons("T", "M", "", "");
    EXPECT_FALSE(noButtons.okButton.isVisible());
    EXPECT_FALSE(noButtons.cancelButton.isVisible());
    noButtons.show();
    noButtons.show(); // twice: one instance, still shown
    EXPECT_TRUE(noButtons.keyPressed(escapeKey));
    EXPECT_FALSE(noButtons.isVisible());
    EXPECT_FALSE(noButtons.keyPressed(escapeKey));
}

TEST(Popups, SaveAsWritesANewNameAndAsksBeforeOverwriting)
{
    FakeLibrary lib;
    Dialogs d(lib);
    d.saveAs.show();
    d.saveAs.textEditor.setText("Fresh", false);
    EXPECT_TRUE(d.saveAs.keyPressed(returnKey));
    // The write runs elsewhere and the dialog closes only when its answer comes back, so the test
    // has to wait for it.
    ASSERT_TRUE(waitUntil([&] { return !d.saveAs.isVisible(); }));
    EXPECT_EQ(lib.presetFileFor("Fresh").loadFileAsString(), lib.state);
    EXPECT_EQ(lib.reviews, 1);

    // The same name again: the overwrite dialog, and Cancel leaves the bytes as they were.
    lib.state = "<state a=\"2\"/>";
    d.saveAs.show();
    d.saveAs.textEditor.setText("Fresh", false);
    // The existence check runs inside this call, so the switch from one dialog to the other can be
    // tested without waiting.
    d.saveAs.performOk();
    EXPECT_FALSE(d.saveAs.isVisible());
    ASSERT_TRUE(d.overwrite.isVisible());
    EXPECT_EQ(d.overwrite.messageLabel.getText(), "The preset 'Fresh' exists.\nDo you want to overwrite it?");
    d.overwrite.cancelButton.triggerClick();
    testsupport::pumpMessages();
    EXPECT_FALSE(d.overwrite.isVisible());
    EXPECT_EQ(lib.presetFileFor("Fresh").loadFileAsString(), "<state a=\"1\"/>");

    // Overwrite saves and closes.
    d.saveAs.show();
    d.saveAs.textEditor.setText("Fresh", false);
    d.saveAs.performOk();
    EXPECT_TRUE(d.overwrite.keyPressed(returnKey));
    ASSERT_TRUE(waitUntil([&] { return !d.overwrite.isVisible(); }));
    EXPECT_EQ(lib.presetFileFor("Fresh").loadFileAsString(), "<state a=\"2\"/>");
    EXPECT_FALSE(d.saveAs.isVisible());

    // The check asks for the file the save writes: "a/b" is stored as "a_b".
    lib.presetFileFor("a_b").replaceWithText("old");
    d.saveAs.show();
    d.saveAs.textEditor.setText("a/b", false);
    d.saveAs.performOk();
    EXPECT_TRUE(d.overwrite.isVisible());
    d.overwrite.keyPressed(escapeKey);
}

TEST(Popups, FailuresKeepTheDialogOpenWithTheirMessage)
{
    FakeLibrary lib;
    Dialogs d(lib);
    // Known contents, so that a failed overwrite or delete can be shown to leave the file
    // untouched.
    lib.presetFileFor("Kept").replaceWithText("original");
    lib.fail = true;

    d.saveAs.show();
    d.saveAs.textEditor.setText("Other", false);
    d.saveAs.performOk();
    // The button is disabled while the job runs and enabled again with the answer. On failure the
    // dialog stays visible, so this is the sign to wait for.
    ASSERT_TRUE(waitUntil([&] { return d.saveAs.okButton.isEnabled(); }));
    EXPECT_TRUE(d.saveAs.isVisible());
    EXPECT_EQ(d.saveAs.messageLabel.getText(), "Could not save the preset.");
    EXPECT_FALSE(lib.presetFileFor("Other").exists());
    EXPECT_EQ(lib.reviews, 0);

    // Opens the overwrite dialog directly with a name, without going through save-as.
    d.overwrite.showSaveAsWarning("Kept");
    d.overwrite.saveAsOverwrite();
    ASSERT_TRUE(waitUntil([&] { return d.overwrite.overwriteButton.isEnabled(); }));
    EXPECT_TRUE(d.overwrite.isVisible());
    EXPECT_EQ(d.overwrite.messageLabel.getText(), "Could not save the preset.");
    EXPECT_EQ(lib.presetFileFor("Kept").loadFileAsString(), "original");

    lib.current = "Kept";
    d.remove.show();
    d.remove.keyPressed(returnKey);
    ASSERT_TRUE(waitUntil([&] { return d.remove.deleteButton.isEnabled(); }));
    EXPECT_TRUE(d.remove.isVisible());
    EXPECT_EQ(d.remove.messageLabel.getText(), "Could not delete the preset.");
    EXPECT_TRUE(lib.presetFileFor("Kept").existsAsFile());

    // The dialog is still open after the failure and must accept a second attempt without being
    // shown again.
    lib.fail = false;
    d.remove.performDelete();
    ASSERT_TRUE(waitUntil([&] { return !d.remove.isVisible(); }));
    EXPECT_FALSE(lib.presetFileFor("Kept").exists());
}

TEST(Popups, EmptyEntriesAreRefused)
{
    FakeLibrary lib;
    Dialogs d(lib);
    d.saveAs.show();
    // Spaces alone count as no name: the dialog stays open and no write is started.
    d.saveAs.textEditor.setText("   ", false);
    d.saveAs.performOk();
    EXPECT_TRUE(d.saveAs.isVisible());
    EXPECT_EQ(lib.writes.load(), 0);
    d.newTag.show();
    d.newTag.textEditor.setText("  ", false);
    d.newTag.performOk();
    EXPECT_TRUE(d.newTag.isVisible());
    EXPECT_TRUE(lib.tags.isEmpty());
}

TEST(Popups, DeleteAsksAboutNoNameAndSaveAsShowsIt)
{
    FakeLibrary lib;
    Dialogs d(lib);
    // An empty current name is shown as "No Name" in both dialogs, while the library's own value
    // stays empty.
    lib.current = "";
    d.remove.show();
    EXPECT_EQ(d.remove.messageLabel.getText(), "Are you sure you want to\ndelete the preset 'No Name'?");
    d.remove.keyPressed(escapeKey);
    EXPECT_FALSE(d.remove.isVisible());
    d.saveAs.show();
    EXPECT_EQ(d.saveAs.textEditor.getText(), "No Name");
}

TEST(Popups, TheSameTagTwiceIsAddedOnce)
{
    FakeLibrary lib;
    Dialogs d(lib);
    for (int i = 0; i < 2; ++i)
    {
        d.newTag.show();
        d.newTag.textEditor.setText("Deep", true);
        d.newTag.keyPressed(returnKey);
        // Checked without waiting, since adding a tag changes lists in memory and needs no file
        // job.
        EXPECT_FALSE(d.newTag.isVisible());
    }
    EXPECT_EQ(lib.tags, juce::StringArray { "Deep" });
    EXPECT_EQ(lib.presetTags, juce::StringArray { "Deep" });
    // The second round adds no tag but still announces the preset as modified, so its name appears
    // twice.
    EXPECT_EQ(lib.modified, juce::StringArray({ "Init", "Init" }));
}

TEST(Popups, ABlockingStoreLeavesTheMessageLoopRunning)
{
    FakeLibrary lib;
    Dialogs d(lib);
    lib.block = true;
    d.saveAs.show();
    d.saveAs.textEditor.setText("Slow", false);
    d.saveAs.performOk();
    EXPECT_FALSE(d.saveAs.okButton.isEnabled()); // busy meanwhile
    bool ran = false;
    // This can run only if the message loop is free. If the write waited on the message thread,
    // the flag would stay false.
    juce::MessageManager::callAsync([&] { ran = true; });
    EXPECT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_TRUE(d.saveAs.isVisible());
    // True means the key was handled, yet the dialog stays open until the write has answered.
    EXPECT_TRUE(d.saveAs.keyPressed(escapeKey)); // swallowed while the write runs
    EXPECT_TRUE(d.saveAs.isVisible());
    lib.gate.signal();
    ASSERT_TRUE(waitUntil([&] { return !d.saveAs.isVisible(); }));
    EXPECT_TRUE(lib.presetFileFor("Slow").existsAsFile());
}

TEST(Popups, RenameCompletesSaveDoesWhatReturnDoes)
{
    FakeLibrary lib;
    Dialogs d(lib);
    // The library's current preset is "Init", so renaming needs a file of that name to start from.
    lib.presetFileFor("Init").replaceWithText("x");
    d.rename.show();
    d.rename.nameLabel.setText("Renamed", juce::dontSendNotification);
    d.rename.saveButton.triggerClick();
    testsupport::pumpMessages();
    ASSERT_TRUE(waitUntil([&] { return !d.rename.isVisible(); }));
    EXPECT_TRUE(lib.presetFileFor("Renamed").existsAsFile());
    EXPECT_FALSE(lib.presetFileFor("Init").exists());

    // Renaming onto an existing preset goes through the overwrite dialog in rename mode.
    lib.current = "Renamed";
    lib.presetFileFor("Taken").replaceWithText("y");
    d.rename.show();
    d.rename.nameLabel.setText("Taken", juce::dontSendNotification);
    d.rename.keyPressed(returnKey);
    ASSERT_TRUE(d.overwrite.isVisible());
    // The overwrite dialog serves both saving and renaming; this flag makes Return finish the
    // rename and not save the current state.
    EXPECT_TRUE(d.overwrite.renameMode);
    d.overwrite.keyPressed(returnKey);
    ASSERT_TRUE(waitUntil([&] { return !d.overwrite.isVisible(); }));
    // "x" began in "Init" and went through "Renamed", so finding it here shows that the file was
    // moved over the old "y".
    EXPECT_EQ(lib.presetFileFor("Taken").loadFileAsString(), "x");
}

TEST(Popups, DestroyedWhileAWriteRunsCallsNothingAfterwards)
{
    FakeLibrary lib;
    lib.block = true;
    {
        // The inner scope destroys the dialogs while the write is still held at the gate.
        Dialogs d(lib);
        d.saveAs.show();
        d.saveAs.textEditor.setText("Gone", false);
        d.saveAs.performOk();
        // The signal has to come from another thread, because this one will be inside the dialogs'
        // destructors. The short sleep lets destruction begin first; the library lives in the
        // outer scope and outlasts both.
        juce::Thread::launch([&] {
            juce::Thread::sleep(50);
            lib.gate.signal();
        });
    } // waits for the job; its answer finds no dialog
    testsupport::pumpMessages();
    // The write itself succeeds, and a living dialog would then have asked for a review. Zero
    // shows that the late answer was dropped.
    EXPECT_EQ(lib.reviews, 0);
}
