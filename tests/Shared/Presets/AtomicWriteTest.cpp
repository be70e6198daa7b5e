/*
 * Exercises writeFileAtomically on real files: plain replacement, failures injected at chosen
 * steps, and targets that are symbolic links. Each test gets its own folder and a target path that
 * does not exist yet, so a test first creates whatever it needs there, be it a file, a directory
 * or a link. Writes go through the local store, or through a FaultyFileStore when a step has to
 * fail. The tests then look at the disk itself, because a false return alone would not show that
 * the old bytes survived or that the temporary was removed.
 */
#include "FileStore.h"
#include "support/FaultyFileStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace brevina
{
namespace
{
using testing::FaultyFileStore;

class AtomicWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name, so the folder has to be made before anything
        // can be written into it.
        folder = juce::File::createTempFile("atomic-write");
        ASSERT_TRUE(folder.createDirectory());
        target = folder.getChildFile("Bass.brevinaPreset");
    }
    void TearDown() override { folder.deleteRecursively(); }

    juce::StringArray namesInFolder() const
    {
        juce::StringArray names;
        // Hidden files included: the temporaries are hidden.
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
            names.add(entry.getFile().getFileName());
        // Directory iteration has no fixed order, so the names are sorted before tests compare
        // them with a list.
        names.sort(false);
        return names;
    }

    juce::MemoryBlock contents() const
    {
        // A missing or unreadable target leaves the block empty, so a lost file shows up as a
        // difference from the bytes saved earlier.
        juce::MemoryBlock block;
        target.loadFileAsData(block);
        return block;
    }

    juce::File folder;
    juce::File target;
};

TEST_F(AtomicWrite, ReplacesTheWholeFile)
{
    // The first text has 22 characters and the second 5, so overwriting in place without
    // truncating would leave 17 old characters behind "short".
    ASSERT_TRUE(writeFileAtomically(FileStore::local(), target, juce::String("a much longer old text")));
    ASSERT_TRUE(writeFileAtomically(FileStore::local(), target, juce::String("short")));
    EXPECT_EQ(target.loadFileAsString(), "short");
    EXPECT_EQ(namesInFolder(), juce::StringArray { "Bass.brevinaPreset" });
}

TEST_F(AtomicWrite, FolderTargetFails)
{
    ASSERT_TRUE(target.createDirectory());
    EXPECT_FALSE(writeFileAtomically(FileStore::local(), target, juce::String("x")));
    EXPECT_TRUE(target.isDirectory());
    EXPECT_EQ(namesInFolder(), juce::StringArray { "Bass.brevinaPreset" });
}

TEST_F(AtomicWrite, EveryFailingStepKeepsTheOldFileAndLeavesNoTemporary)
{
    struct Case
    {
        const char* label;
        FaultyFileStore::Step step;
        size_t offset;
    };
    // Offsets count from zero: the replacement is 40 ASCII characters and so 40 bytes, which makes
    // 39 its last byte. The length assertion below guards that pairing when the text is edited.
    const Case cases[] = {
        { "open", FaultyFileStore::Step::open, 0 },
        { "first byte", FaultyFileStore::Step::byte, 0 },
        { "byte 17", FaultyFileStore::Step::byte, 17 },
        { "last byte", FaultyFileStore::Step::byte, 39 },
        { "flush", FaultyFileStore::Step::flush, 0 },
        { "rename", FaultyFileStore::Step::rename, 0 },
    };
    const juce::String old = "the old preset text, byte for byte";
    const juce::String replacement = "a new text of forty bytes, all of them..";
    ASSERT_EQ(replacement.length(), 40);
    for (const auto& c : cases)
    {
        ASSERT_TRUE(writeFileAtomically(FileStore::local(), target, old));
        const auto before = contents();
        // A new store for each case keeps one injected fault from carrying over into the next.
        FaultyFileStore store;
        store.failAt(c.step, 0, c.offset);
        EXPECT_FALSE(writeFileAtomically(store, target, replacement)) << c.label;
        // Confirms that the injected fault was reached; otherwise the false result could have some
        // other cause.
        EXPECT_TRUE(store.hasFailed()) << c.label;
        EXPECT_EQ(contents(), before) << c.label;
        EXPECT_EQ(namesInFolder(), juce::StringArray { "Bass.brevinaPreset" }) << c.label;
    }
}

TEST_F(AtomicWrite, FailureWithoutAnOldFileLeavesNothing)
{
    FaultyFileStore store;
    store.failAt(FaultyFileStore::Step::flush);
    EXPECT_FALSE(writeFileAtomically(store, target, juce::String("x")));
    EXPECT_TRUE(namesInFolder().isEmpty());
}

TEST_F(AtomicWrite, ALinkIsFollowedAndStaysALink)
{
    const auto elsewhere = folder.getChildFile("kept");
    ASSERT_TRUE(elsewhere.createDirectory());
    const auto end = elsewhere.getChildFile("real.brevinaPreset");
    ASSERT_TRUE(end.replaceWithText("old"));
    // Two links in a row, the second relative.
    const auto middle = elsewhere.getChildFile("middle");
    // The link text is resolved against the folder that holds the link, so the whole chain is
    // target, kept/middle, kept/real.brevinaPreset.
    ASSERT_EQ(::symlink("real.brevinaPreset", middle.getFullPathName().toRawUTF8()), 0);
    // The new link is the argument, not the receiver: target is created and points to middle.
    ASSERT_TRUE(middle.createSymbolicLink(target, true));

    ASSERT_TRUE(writeFileAtomically(FileStore::local(), target, juce::String("new")));
    EXPECT_TRUE(target.isSymbolicLink());
    EXPECT_TRUE(middle.isSymbolicLink());
    EXPECT_EQ(end.loadFileAsString(), "new");
    EXPECT_EQ(target.loadFileAsString(), "new");
    // The temporary went beside the end, and is gone.
    for (const auto& entry : juce::RangedDirectoryIterator(elsewhere, false, "*", juce::File::findFiles))
        EXPECT_FALSE(isTemporaryFileName(entry.getFile().getFileName())) << entry.getFile().getFileName();
}

TEST_F(AtomicWrite, ADanglingLinkMakesItsFileWhenTheFolderExists)
{
    const auto end = folder.getChildFile("dotfiles/Bass.brevinaPreset");
    ASSERT_TRUE(end.getParentDirectory().createDirectory());
    ASSERT_TRUE(end.createSymbolicLink(target, true));
    ASSERT_FALSE(end.exists());

    ASSERT_TRUE(writeFileAtomically(FileStore::local(), target, juce::String("first run")));
    EXPECT_TRUE(target.isSymbolicLink());
    EXPECT_EQ(end.loadFileAsString(), "first run");
}

TEST_F(AtomicWrite, LoopsAndLinksIntoMissingFoldersWriteNothingAndAreReportedOnce)
{
    const auto loop = folder.getChildFile("loop.brevinaPreset");
    const auto other = folder.getChildFile("other");
    ASSERT_EQ(::symlink("other", loop.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::symlink("loop.brevinaPreset", other.getFullPathName().toRawUTF8()), 0);
    const auto nowhere = folder.getChildFile("nowhere.brevinaPreset");
    ASSERT_EQ(::symlink("missing/folder/x", nowhere.getFullPathName().toRawUTF8()), 0);
    const auto before = namesInFolder();

    ::testing::internal::CaptureStderr();
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        EXPECT_FALSE(writeFileAtomically(FileStore::local(), loop, juce::String("x")));
        EXPECT_FALSE(writeFileAtomically(FileStore::local(), nowhere, juce::String("x")));
    }
    const auto err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(namesInFolder(), before);
    EXPECT_TRUE(loop.isSymbolicLink());
    EXPECT_TRUE(nowhere.isSymbolicLink());
    EXPECT_FALSE(folder.getChildFile("missing").exists());
    // Three rounds over two paths make six failed writes, yet only two lines may appear, one for
    // each path.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find(loop.getFullPathName().toStdString() + ": its symbolic links loop"), std::string::npos) << err;
    EXPECT_NE(err.find(nowhere.getFullPathName().toStdString() + ": its link leads into"), std::string::npos) << err;
}

TEST_F(AtomicWrite, TemporaryNamesAreHiddenAndNeverPresetFiles)
{
    // The temporary name contains the preset's full file name but ends in .part, so matching on
    // the preset extension does not pick it up.
    EXPECT_TRUE(isTemporaryFileName(".Bass.brevinaPreset.0123456789abcdef.part"));
    EXPECT_FALSE(isTemporaryFileName("Bass.brevinaPreset"));
}
} // namespace
} // namespace brevina
