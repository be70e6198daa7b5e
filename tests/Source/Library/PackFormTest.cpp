// The pack-authoring form and the preset panel's hand-over to it.

#include "LibraryFixture.h"

#include <sys/stat.h>

#include <atomic>

namespace librarytest
{
namespace
{
// A store whose every create waits first, as a slow disk would.
// A store that holds every write until the test lets it go; a caller that waited on it would
// wait out the cap and leave its mark.
struct SlowFileStore final : FileStore
{
    std::unique_ptr<Output> create(const juce::File& f) override
    {
        // The wait ends on the signal or after ten seconds. Only the timeout sets waitedOut, so a
        // caller that is really blocked still comes back and the test fails instead of hanging.
        if (!released.wait(10000))
            waitedOut = true;
        return FileStore::local().create(f);
    }
    bool rename(const juce::File& a, const juce::File& b) override { return FileStore::local().rename(a, b); }
    bool renameWithoutReplacing(const juce::File& a, const juce::File& b) override
    {
        return FileStore::local().renameWithoutReplacing(a, b);
    }
    bool remove(const juce::File& f) override { return FileStore::local().remove(f); }

    // Manual reset: one signal() stays in force and lets every later create through as well.
    juce::WaitableEvent released { true };
    // Atomic because create may run on a worker thread while the test thread reads the mark.
    std::atomic<bool> waitedOut { false };
};
} // namespace

class PackFormTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        out = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("packs");
        // The folder has to start empty, since the cancel test expects to count no children at all
        // in it.
        out.deleteRecursively();
        out.createDirectory();
        // Stands in for the file dialog and answers at once, inside the call. An empty chosen
        // plays the part of a cancelled dialog.
        context->choosePackFile = [this](juce::Component*, std::function<void(const juce::File&)> done) {
            ++choosers;
            done(chosen);
        };
    }
    void TearDown() override
    {
        out.deleteRecursively();
        LibraryTest::TearDown();
    }
    StoreShareComponent& form() { return store().shareForm; }
    // Saves through the form's chooser and waits for the answer on the message thread.
    void saveAs(const juce::File& target)
    {
        // The target must be set before the click is handled, because the chooser reads it at that
        // moment.
        chosen = target;
        form().saveButton.triggerClick();
        // triggerClick only posts a message, so the chooser has not been asked for anything before
        // this pump.
        pump();
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        // The loop keeps pumping because the answer needs the message thread, which is this one; a
        // bare sleep would hold it up. The ten seconds cap a save that never ends.
        while (form().isSaving() && juce::Time::getMillisecondCounter() < end)
        {
            pump();
            juce::Thread::sleep(5);
        }
        pump();
    }
    juce::Array<Preset> userPresets(int n)
    {
        juce::Array<Preset> list;
        for (int i = 0; i < n; ++i)
        {
            // Saving makes the new preset the current one, which is how the next line gets a
            // Preset with its file path filled in.
            saveUser("Pack Me " + juce::String(i));
            list.add(library().getCurrentPreset());
        }
        return list;
    }

    juce::File out, chosen;
    int choosers = 0;
};

TEST_F(PackFormTest, PackPresetsWithNoneShowsTheEmptyFormOnTheStoreTab)
{
    panel->packPresets({});
    EXPECT_TRUE(panel->storeTabActive);
    EXPECT_TRUE(store().isVisible());
    EXPECT_FALSE(librarian().isVisible());
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().presetListEditor.getText().isEmpty());
    EXPECT_EQ(form().getBounds(), store().gridViewport.getBounds());
    EXPECT_EQ(form().saveButton.getY(), 959);
}

TEST_F(PackFormTest, TheDefaultsSaveAPackTheReaderReadsBack)
{
    panel->packPresets({});
    const auto target = out.getChildFile("defaults.brevinaPack");
    saveAs(target);
    ASSERT_TRUE(target.existsAsFile());
    EXPECT_TRUE(form().statusLabel.getText().startsWith("Saved defaults.brevinaPack")) << form().statusLabel.getText();
    auto pack = ZKStoreManager::readPackText(target.loadFileAsString(), "saved");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->name, "Name");
    EXPECT_EQ(pack->sku, "sku");
    EXPECT_EQ(pack->version, 0);
    EXPECT_EQ(pack->flag, 0);
    EXPECT_EQ(pack->date, juce::Time::getCurrentTime().formatted("%Y-%m-%d"));
    EXPECT_EQ(pack->price, "$4.99 USD");
    EXPECT_TRUE(pack->thumbnail.isEmpty());
    EXPECT_EQ(pack->presets.size(), 0);
    // The raw text is checked as well, because the parsed pack would not show whether the XML
    // declaration was written.
    EXPECT_TRUE(target.loadFileAsString().startsWith("<?xml"));
}

TEST_F(PackFormTest, OnlyPresetsWithFilesArePackedAndLongPathsAreListedCut)
{
    auto list = userPresets(2);
    // This preset has no file and goes between the two user presets, so leaving it out also moves
    // the later rows. The list becomes user 0, factory, user 1, long path; the form shows user 0,
    // user 1, long path.
    Preset factory;
    factory.name = "Acid Bass 1";
    factory.index = 3;
    factory.author = "Zelk";
    list.insert(1, factory);
    // A file behind a path of more than 200 characters.
    auto deep = out;
    // Each round adds 22 characters, a separator and 21 letters and dashes, so the loop stops
    // somewhere from 190 to 211. The separator and file name add 31 more, which takes the path
    // past 200 in every case.
    while (deep.getFullPathName().length() < 190)
        deep = deep.getChildFile("folder-of-some-length");
    deep.createDirectory();
    const auto longFile = deep.getChildFile("Long Path Preset.brevinaPreset");
    ASSERT_TRUE(juce::File(list[0].file).copyFileTo(longFile));
    ASSERT_GT(longFile.getFullPathName().length(), 200);
    Preset longOne = list[0];
    longOne.file = longFile.getFullPathName();
    list.add(longOne);

    panel->packPresets(list);
    const auto lines = juce::StringArray::fromLines(form().presetListEditor.getText().trimEnd());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], list[0].file);
    // Only the shown line is cut. The pack saved below still holds three presets, so the save
    // works from the full path and not from the editor's text.
    EXPECT_EQ(lines[2], longFile.getFullPathName().substring(0, 200));

    const auto target = out.getChildFile("three.brevinaPack");
    saveAs(target);
    auto pack = ZKStoreManager::readPackText(target.loadFileAsString(), "saved");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->presets.size(), 3); // two user files and the long one; the factory preset has none

    // Hidden and shown again: the same list.
    form().closeButton.triggerClick();
    pump();
    EXPECT_FALSE(form().isVisible());
    form().setVisible(true);
    EXPECT_EQ(juce::StringArray::fromLines(form().presetListEditor.getText().trimEnd()), lines);
}

TEST_F(PackFormTest, CancelWritesNothingAndAWriteFailureKeepsTheOldFile)
{
    panel->packPresets({});
    // An empty file is the chooser's answer for cancel. The chooser is still asked once, which
    // shows that the click got that far.
    saveAs(juce::File());
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(out.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE(form().statusLabel.getText().startsWith("Not saved"));

    const auto target = out.getChildFile("kept.brevinaPack");
    ASSERT_TRUE(target.replaceWithText("old pack"));
    // The fault comes at the flush, when the new contents are still on their way to disk. The old
    // file survives only if nothing has touched it by then.
    files.failAt(brevina::testing::FaultyFileStore::Step::flush);
    saveAs(target);
    EXPECT_EQ(target.loadFileAsString(), "old pack");
    EXPECT_TRUE(form().statusLabel.getText().contains("could not be written")) << form().statusLabel.getText();
    // Just the old pack is left among the visible files; hidden ones are not part of this count.
    EXPECT_EQ(out.getNumberOfChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
}

TEST_F(PackFormTest, HostileThumbnailsGiveNoPictureNoHangAndAReason)
{
    const auto fifo = out.getChildFile("fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A reader that opened it like a plain file would hang.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = out.getChildFile("folder");
    folder.createDirectory();
    const auto big = out.getChildFile("big.png");
    {
        // 5 MiB of zeros, well over the 1 MiB named in the expected reason.
        juce::MemoryBlock block(5u << 20, true);
        big.replaceWithData(block.getData(), block.getSize());
    }
    const auto text = out.getChildFile("text.png");
    text.replaceWithText("just some words, no picture");
    // A PNG header that declares 60000 x 60000 pixels.
    const auto huge = out.getChildFile("huge.png");
    {
        const unsigned char header[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                         0, 0, 0xea, 0x60, 0, 0, 0xea, 0x60, 8, 6, 0, 0, 0, 0, 0, 0, 0 };
        // The file ends after the header. Decoding a picture of that size would take about 14 GB
        // at four bytes a pixel, so the refusal has to rest on the declared size.
        huge.replaceWithData(header, sizeof(header));
    }
    // Each file is paired with a piece of the reason it must give. /dev/zero never reaches an end,
    // so reading it to the end would not return.
    const std::pair<juce::File, const char*> cases[] = {
        { juce::File("/dev/zero"), "regular" }, { fifo, "regular" },  { folder, "regular" },
        { big, "1 MiB" },                        { text, "PNG or JPEG" }, { huge, "2048" },
        { out.getChildFile("missing.png"), "opened" },
    };
    for (const auto& [file, reason] : cases)
    {
        juce::MemoryBlock bytes;
        juce::String why;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_FALSE(StoreShareComponent::readThumbnail(file, bytes, why)) << file.getFullPathName();
        // The limit catches a slow refusal. It can't break off a call that never returns.
        EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_TRUE(why.contains(reason)) << why;
    }

    // Through the form: the pack has no picture and the status says why.
    panel->packPresets({});
    // No change notification is sent, so the form has to read the path when the preview is
    // clicked.
    form().thumbnailPathEditor.setText("/dev/zero", false);
    form().previewButton.triggerClick();
    pump();
    EXPECT_TRUE(store().packDetail.isVisible());
    EXPECT_TRUE(form().item->thumbnail.isEmpty());
    EXPECT_TRUE(form().statusLabel.getText().contains("no picture"));

    // A real picture is embedded.
    const auto good = out.getChildFile("good.png");
    {
        // The inner block closes the stream, so the whole picture is on disk before it is read
        // back.
        juce::Image image(juce::Image::RGB, 64, 48, true);
        juce::PNGImageFormat png;
        juce::FileOutputStream stream(good);
        ASSERT_TRUE(png.writeImageToStream(image, stream));
    }
    juce::MemoryBlock bytes;
    juce::String why;
    EXPECT_TRUE(StoreShareComponent::readThumbnail(good, bytes, why)) << why;
    EXPECT_GT(bytes.getSize(), 0u);
}

TEST_F(PackFormTest, TwoPreviewsShowTheSecondAndTheFirstIsLetGoSafely)
{
    auto list = userPresets(2);
    panel->packPresets(list);
    form().nameEditor.setText("First Pack", false);
    form().previewButton.triggerClick();
    pump();
    auto& d = store().packDetail;
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.nameLabel.getText(), "First Pack");
    ASSERT_EQ(d.getNumRows(), 2);
    // Selecting a row is enough to start the audition, and previewedPreset then points into the
    // pack of the first preview.
    d.presetList.selectRow(1);
    ASSERT_TRUE(processor->isPreviewing());
    ASSERT_NE(store().previewedPreset, nullptr);

    // The second preview replaces the pack the audition points into: the audition ends first.
    form().nameEditor.setText("Second Pack", false);
    form().previewButton.triggerClick();
    pump();
    EXPECT_EQ(d.nameLabel.getText(), "Second Pack");
    // The page shows the form's own item by plain pointer, so it must be moved to the new item
    // whenever the form replaces the old one.
    EXPECT_EQ(d.pack, form().item.get());
    EXPECT_EQ(store().previewedPreset, nullptr);
    EXPECT_FALSE(processor->isPreviewing());
    // The preview toggle has nothing of the old pack to audition.
    panel->previewToggle.triggerClick();
    pump();
    EXPECT_FALSE(processor->isPreviewing());
    // Back on the grid: the store's own packs only.
    d.backButton.triggerClick();
    pump();
    // A previewed pack is shown on the pack page without joining the store, so the count stays at
    // three.
    EXPECT_EQ(store().grid.tiles.size(), 3);
    EXPECT_TRUE(form().isVisible());
}

TEST_F(PackFormTest, APackBeyondTheReadersLimitsIsNotWritten)
{
    auto one = userPresets(1);
    juce::Array<Preset> many;
    // One more than the 256 presets a pack may hold. Each entry gets a file of its own, so the
    // count is the only thing wrong with the pack.
    for (int i = 0; i < 257; ++i)
    {
        auto copy = one[0];
        const auto f = out.getChildFile("copy " + juce::String(i) + ".brevinaPreset");
        ASSERT_TRUE(juce::File(one[0].file).copyFileTo(f));
        copy.file = f.getFullPathName();
        many.add(copy);
    }
    panel->packPresets(many);
    const auto target = out.getChildFile("too-many.brevinaPack");
    saveAs(target);
    EXPECT_FALSE(target.exists());
    EXPECT_TRUE(form().statusLabel.getText().contains("more than 256")) << form().statusLabel.getText();
}

TEST_F(PackFormTest, NumbersAreTheLeadingIntegers)
{
    // Spaces around the number are skipped, a sign is accepted and reading stops at the first
    // other character, so "12abc" gives 12. Text without leading digits gives 0, and a value too
    // large for an int stays at 2147483647.
    const std::pair<const char*, int> cases[] = { { "version", 0 }, { "12abc", 12 }, { "-3", -3 }, { "+7x", 7 }, { "", 0 },
                                                  { " 42 ", 42 }, { "99999999999", 2147483647 } };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StoreShareComponent::leadingInteger(text), value) << text;
}

TEST_F(PackFormTest, TheMessageThreadDoesNotWaitOnASlowStore)
{
    // Declared before the context and the form that use it, so it is destroyed after both.
    SlowFileStore slow;
    LibraryContext slowContext { *processor, library(), *packs, share, slow, {}, {}, {}, {}, {}, {} };
    StoreShareComponent slowForm(slowContext);
    const auto target = out.getChildFile("slow.brevinaPack");
    slowForm.saveTo(target);
    // saveTo has returned while the store is still held. Had it called create on this thread, it
    // would have come back only after the cap, with the mark set.
    EXPECT_FALSE(slow.waitedOut) << "the save waited on the store";
    EXPECT_TRUE(slowForm.isSaving());
    // The checks above are EXPECTs, so a failure there still reaches this signal and the held
    // write is let go.
    slow.released.signal();
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (slowForm.isSaving() && juce::Time::getMillisecondCounter() < end)
    {
        pump();
        juce::Thread::sleep(5);
    }
    EXPECT_TRUE(target.existsAsFile());
    EXPECT_TRUE(slowForm.statusLabel.getText().startsWith("Saved"));
}
} // namespace librarytest
