#include "FileStore.h"
#include "support/FaultyFileStore.h"

#include <gtest/gtest.h>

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
        names.sort(false);
        return names;
    }

    juce::MemoryBlock contents() const
    {
        juce::MemoryBlock block;
        target.loadFileAsData(block);
        return block;
    }

    juce::File folder;
    juce::File target;
};

TEST_F(AtomicWrite, ReplacesTheWholeFile)
{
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
        FaultyFileStore store;
        store.failAt(c.step, 0, c.offset);
        EXPECT_FALSE(writeFileAtomically(store, target, replacement)) << c.label;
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

TEST_F(AtomicWrite, TemporaryNamesAreHiddenAndNeverPresetFiles)
{
    EXPECT_TRUE(isTemporaryFileName(".Bass.brevinaPreset.0123456789abcdef.part"));
    EXPECT_FALSE(isTemporaryFileName("Bass.brevinaPreset"));
}
} // namespace
} // namespace brevina
