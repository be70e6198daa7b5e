// The preset dialogs on the real preset library in the temporary home, with the file store
// failing at each step or blocking.

#include "GuiTestSupport.h"
#include "PresetLibraryDialogOwner.h"
#include "Shared/Presets/LibraryFixture.h"

#include <atomic>

using brevina::testing::FaultyFileStore;

namespace
{
// Waits in every create until released.
class BlockingStore final : public brevina::FileStore
{
public:
    // Sets the flag before waiting, so a test that sees entered knows a save has reached the store
    // and is held there. The wait ends after 5000 ms even without a signal, so a failing test
    // cannot hang the writer for good.
    std::unique_ptr<Output> create(const juce::File& file) override
    {
        entered = true;
        gate.wait(5000);
        return FileStore::local().create(file);
    }
    // Renames and removes go straight to the local store, so once create returns, the rest of a
    // save runs on real files.
    bool rename(const juce::File& from, const juce::File& to) override { return FileStore::local().rename(from, to); }
    bool renameWithoutReplacing(const juce::File& from, const juce::File& to) override
    {
        return FileStore::local().renameWithoutReplacing(from, to);
    }
    bool remove(const juce::File& file) override { return FileStore::local().remove(file); }
    // Resets itself after one waiter passes, so one signal frees one create. A signal given before
    // the wait is kept.
    juce::WaitableEvent gate;
    // Atomic because the test's thread reads it while create may be running on another.
    std::atomic<bool> entered { false };
};

// Polls for about two seconds, 400 rounds of 5 ms plus the time spent pumping. Messages are pumped
// before the condition is checked, because clicks and the results of saves reach the dialogs
// through the message loop. The last call covers a change made during the final sleep.
bool waitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 400; ++i)
    {
        brevina::testing::pumpMessages();
        if (condition())
            return true;
        juce::Thread::sleep(5);
    }
    return condition();
}

// Puts the real dialogs and their owner on top of the library fixture. The dialogs point to the
// owner, and save-as also points to the overwrite dialog it hands existing names to, so the order
// of building and tearing down matters.
class PresetDialogsOnLibrary : public brevina::testing::LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        makeLibrary({ "Factory One" });
        // The owner writes through the fixture's store, so a test can make a save or delete fail
        // by arming that store.
        owner = std::make_unique<PresetLibraryDialogOwner>(*library, host, store);
        owner->onReview = [this] { ++reviews; };
        overwrite = std::make_unique<ZKJucePopupOverwrite>(owner.get());
        saveAs = std::make_unique<ZKJucePopupSaveAs>(owner.get(), overwrite.get());
        remove = std::make_unique<ZKJucePopupDelete>(owner.get());
        newTag = std::make_unique<ZKJucePopupNewTag>(owner.get());
        for (juce::Component* c : { static_cast<juce::Component*>(overwrite.get()), static_cast<juce::Component*>(saveAs.get()),
                                    static_cast<juce::Component*>(remove.get()), static_cast<juce::Component*>(newTag.get()) })
            c->setBounds(0, 0, 700, 400);
    }
    void TearDown() override
    {
        // Reverse of the order in SetUp: save-as goes before the overwrite dialog it points to,
        // all the dialogs before their owner, and the owner before the base class takes down the
        // library it was built on.
        newTag.reset();
        remove.reset();
        saveAs.reset();
        overwrite.reset();
        owner.reset();
        LibraryTest::TearDown();
    }
    // Takes the steps a user would: open, type, confirm. It returns without waiting for the file
    // to be written, so a caller that expects a save has to follow it with waitUntil.
    void saveAsName(const juce::String& name)
    {
        saveAs->show();
        saveAs->textEditor.setText(name, false);
        saveAs->performOk();
    }
    // A file that cannot be read gives an empty block, so comparing two results also shows whether
    // the file is still there.
    juce::MemoryBlock bytesOf(const juce::String& name)
    {
        juce::MemoryBlock b;
        library->getPresetFile(name).loadFileAsData(b);
        return b;
    }

    testsupport::ScopedDefaultLook look;
    std::unique_ptr<PresetLibraryDialogOwner> owner;
    std::unique_ptr<ZKJucePopupOverwrite> overwrite;
    std::unique_ptr<ZKJucePopupSaveAs> saveAs;
    std::unique_ptr<ZKJucePopupDelete> remove;
    std::unique_ptr<ZKJucePopupNewTag> newTag;
    int reviews = 0;
};
} // namespace

TEST_F(PresetDialogsOnLibrary, SaveAsWritesANewNameAndMakesItCurrent)
{
    saveAsName("Deep One");
    // A successful save closes the dialog, which is the sign that the file and the library are
    // ready to be checked. ASSERT stops here on a timeout, since the checks below would then say
    // nothing useful.
    ASSERT_TRUE(waitUntil([&] { return !saveAs->isVisible(); }));
    EXPECT_TRUE(library->getPresetFile("Deep One").existsAsFile());
    EXPECT_EQ(library->getCurrentPreset().name, "Deep One");
    EXPECT_TRUE(listedNames().contains("Deep One"));
    EXPECT_EQ(reviews, 1);
    EXPECT_TRUE(delivered().contains("Deep One"));
}

TEST_F(PresetDialogsOnLibrary, AnExistingNameAsksCancelKeepsBytesOverwriteSaves)
{
    userFile("Mine");
    library->refreshPresets();
    const auto before = bytesOf("Mine");
    saveAsName("Mine");
    // No waiting here: the name check happens within performOk, before anything is written, and
    // the question replaces the save-as dialog at once.
    ASSERT_TRUE(overwrite->isVisible());
    EXPECT_FALSE(saveAs->isVisible());
    EXPECT_EQ(overwrite->messageLabel.getText(), "The preset 'Mine' exists.\nDo you want to overwrite it?");
    overwrite->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(overwrite->isVisible());
    EXPECT_EQ(bytesOf("Mine"), before);

    saveAsName("Mine");
    // The click is posted as a message, so it takes effect while waitUntil pumps.
    overwrite->overwriteButton.triggerClick();
    ASSERT_TRUE(waitUntil([&] { return !overwrite->isVisible(); }));
    // The fixture's file differs from what the library writes for its current preset, so changed
    // bytes prove that the overwrite took place.
    EXPECT_NE(bytesOf("Mine"), before);
    EXPECT_FALSE(saveAs->isVisible());
    EXPECT_EQ(library->getCurrentPreset().name, "Mine");
}

TEST_F(PresetDialogsOnLibrary, AFailureAtEachStoreStepLeavesTheFileAndTheDialogOpen)
{
    userFile("Mine");
    library->refreshPresets();
    const auto before = bytesOf("Mine");
    for (auto step : { FaultyFileStore::Step::open, FaultyFileStore::Step::byte, FaultyFileStore::Step::flush,
                       FaultyFileStore::Step::rename })
    {
        // Armed before the save starts, so this attempt meets the fault at the chosen step.
        store.failAt(step, 0, 10);
        overwrite->showSaveAsWarning("Mine");
        overwrite->saveAsOverwrite();
        // A failed save does not close the dialog, so the end of the attempt is read from the
        // button, which can be clicked again once the result is in.
        ASSERT_TRUE(waitUntil([&] { return overwrite->overwriteButton.isEnabled(); }));
        EXPECT_TRUE(overwrite->isVisible()) << static_cast<int>(step);
        EXPECT_EQ(overwrite->messageLabel.getText(), "Could not save the preset.");
        EXPECT_EQ(bytesOf("Mine"), before) << static_cast<int>(step);
        // The whole folder is compared, not just the preset, so a partly written temporary file
        // left behind would fail here.
        EXPECT_EQ(folderEntries(), juce::StringArray { "Mine.brevinaPreset" }) << static_cast<int>(step);
        // Clears the fault so that the next round meets its own step's failure and not this one's.
        store.heal();
    }
    EXPECT_EQ(reviews, 0);

    // The delete's one remove refused: the file stays, the dialog says so.
    ASSERT_TRUE(library->setCurrentFilteredPreset(library->findFilteredPreset(library->getPresetAt(library->findPreset("Mine", false)).uniqueId)));
    // Delete works on the current preset, so the fault is armed after "Mine" has been selected.
    store.failAt(FaultyFileStore::Step::remove);
    remove->show();
    remove->performDelete();
    ASSERT_TRUE(waitUntil([&] { return remove->deleteButton.isEnabled(); }));
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(remove->messageLabel.getText(), "Could not delete the preset.");
    EXPECT_TRUE(library->getPresetFile("Mine").existsAsFile());
}

TEST_F(PresetDialogsOnLibrary, DeletingANamelessPresetAsksAboutNoName)
{
    // The name is emptied in the library, and the dialog picks it up when show builds its message.
    library->updateCurrentPreset([](brevina::Preset& p) { p.name = ""; });
    remove->show();
    EXPECT_EQ(remove->messageLabel.getText(), "Are you sure you want to\ndelete the preset 'No Name'?");
}

TEST_F(PresetDialogsOnLibrary, TheSameNewTagTwiceIsAddedOnce)
{
    // The second round offers a tag that both the list and the preset already have. It must
    // neither add it again nor take it off.
    for (int i = 0; i < 2; ++i)
    {
        newTag->show();
        newTag->textEditor.setText("Growl", false);
        newTag->performOk();
    }
    EXPECT_EQ(library->allTags.indexOf("Growl") >= 0, true);
    EXPECT_EQ(library->allTags.size(), juce::StringArray(library->allTags).size());
    int count = 0;
    // Counted by hand because indexOf stops at the first match and would not notice a second one.
    for (const auto& t : library->allTags)
        count += t == "Growl" ? 1 : 0;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(library->getCurrentPreset().tags, juce::StringArray { "Growl" }) << library->getCurrentPreset().tags.joinIntoString("|");
}

TEST_F(PresetDialogsOnLibrary, TheNewTagDialogGoesThroughTheLibrarysTagRule)
{
    // Fills the preset to its three tags, so the dialog's addition must be turned away by the
    // library.
    library->updateCurrentPreset([](brevina::Preset& p) { p.tags = { "A", "B", "C" }; });
    newTag->show();
    newTag->textEditor.setText("Fourth", false);
    newTag->performOk();
    EXPECT_EQ(library->getCurrentPreset().tags, juce::StringArray({ "A", "B", "C" })); // never a fourth tag
    // With room again, the same steps succeed, which shows that the limit and not the dialog
    // stopped the fourth tag.
    library->updateCurrentPreset([](brevina::Preset& p) { p.tags.clear(); });
    newTag->show();
    newTag->textEditor.setText("Warm", false);
    newTag->performOk();
    EXPECT_EQ(library->getCurrentPreset().tags, juce::StringArray({ "Warm" }));
    EXPECT_TRUE(library->allTags.contains("Warm"));
}

TEST_F(PresetDialogsOnLibrary, ABlockingStoreLeavesTheMessageLoopRunning)
{
    // Declared before the owner and dialogs that use it, so it is destroyed after them.
    BlockingStore blocking;
    PresetLibraryDialogOwner slowOwner(*library, host, blocking);
    ZKJucePopupOverwrite slowOverwrite(&slowOwner);
    ZKJucePopupSaveAs slowSaveAs(&slowOwner, &slowOverwrite);
    slowSaveAs.setBounds(0, 0, 700, 400);
    slowSaveAs.show();
    slowSaveAs.textEditor.setText("Slow", false);
    slowSaveAs.performOk();
    // From here the save is known to be inside create and waiting on the gate.
    ASSERT_TRUE(waitUntil([&] { return blocking.entered.load(); }));
    bool ran = false;
    // Runs only if the message loop is turning. Had the save been made on this thread, performOk
    // would have sat in create until the gate's timeout.
    juce::MessageManager::callAsync([&] { ran = true; });
    EXPECT_TRUE(waitUntil([&] { return ran; }));
    // The button stays disabled while the save is pending, so a second click cannot start another
    // one.
    EXPECT_FALSE(slowSaveAs.okButton.isEnabled());
    EXPECT_TRUE(slowSaveAs.isVisible());
    // Lets create go on to the real file. The dialog then closes as after an ordinary save.
    blocking.gate.signal();
    ASSERT_TRUE(waitUntil([&] { return !slowSaveAs.isVisible(); }));
    EXPECT_TRUE(library->getPresetFile("Slow").existsAsFile());
    EXPECT_EQ(library->getCurrentPreset().name, "Slow");
}
