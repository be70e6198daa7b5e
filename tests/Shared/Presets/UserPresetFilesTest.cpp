/*
 * Runs saving, renaming and deleting of user presets against real files in a folder. Files that a
 * test needs are mostly written before makeLibrary, whose refresh lists them; a preset is then
 * selected by its position in the filtered list and the operation run on it. Results are compared
 * in the folder, in the library's record and lists, and in places in the host's live state.
 * delivered() hands over what has arrived since its last call, so a bare call clears it before the
 * step under test.
 */
#include "LibraryFixture.h"
#include "support/Watchdog.h"

#include <sys/stat.h>

namespace brevina::testing
{
namespace
{
using UserPresetFiles = LibraryTest;

// The result of the load is ignored: a missing file gives an empty block, which then differs from
// bytes taken earlier.
juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

TEST_F(UserPresetFiles, FileNamesStayInTheFolderAndRefuseBadNames)
{
    makeLibrary();
    const auto inFolder = [&](const juce::String& fileName) { return folder.getFullPathName() + "/" + fileName; };
    struct Case
    {
        juce::String name;
        juce::String file; // empty: refused
    };
    // A slash or a tab becomes '_', while a name that is blank or starts with a dot gives no file.
    // Other punctuation stays, so "x, y; z." keeps its own dot and ends in "z..brevinaPreset".
    const Case cases[] = {
        { "Deep Sub", inFolder("Deep Sub.brevinaPreset") },
        { "a/b", inFolder("a_b.brevinaPreset") },
        { "../up", {} },
        { "~home", inFolder("~home.brevinaPreset") },
        { "tab\there", inFolder("tab_here.brevinaPreset") },
        { "x, y; z.", inFolder("x, y; z..brevinaPreset") },
        { "", {} },
        { "   ", {} },
        { ".hidden", {} },
        { juce::String::repeatedString("\xc3\xa9", 150), {} }, // replaced below
    };
    for (const auto& c : cases)
    {
        // Only the last entry is this long; the long name is checked after the loop through
        // utf8Long.
        if (c.name.length() > 100)
            continue;
        const auto file = library->getPresetFile(c.name);
        // A default File means refused and is turned into the empty string the table uses.
        EXPECT_EQ(file == juce::File() ? juce::String() : file.getFullPathName(), c.file) << c.name;
    }
    // 150 two-byte characters are cut to whole characters within 200 bytes.
    const auto longName = juce::String::fromUTF8(juce::String::repeatedString("\xc3\xa9", 150).toRawUTF8());
    // Built from code point 0xe9, which takes two bytes in UTF-8: 150 characters make 300 bytes,
    // and the 200 that fit hold the first 100 characters.
    juce::String utf8Long;
    for (int i = 0; i < 150; ++i)
        utf8Long += juce::String::charToString(0xe9);
    const auto file = library->getPresetFile(utf8Long);
    EXPECT_EQ(file.getParentDirectory(), folder);
    EXPECT_EQ(file.getFileNameWithoutExtension().getNumBytesAsUTF8(), 200u);
    EXPECT_EQ(file.getFileNameWithoutExtension(), utf8Long.substring(0, 100));
    (void) longName;
}

TEST_F(UserPresetFiles, SaveAsTrimsMakesCurrentAndReplacesAnExistingFile)
{
    makeLibrary({ "Factory" });
    ASSERT_TRUE(library->setCurrentFilteredPreset(0));
    // The blanks around the name go, the one inside stays; id, file name and host state all use
    // the trimmed name.
    EXPECT_TRUE(library->saveCurrentPresetAs("  My Bass  "));
    const auto current = library->getCurrentPreset();
    EXPECT_EQ(current.name, "My Bass");
    EXPECT_EQ(current.uniqueId, "User:My Bass");
    EXPECT_EQ(current.author, "User");
    // An index of -1 marks a record outside the factory list; the factory preset selected above
    // has index 0 or higher.
    EXPECT_EQ(current.index, -1);
    EXPECT_EQ(current.date, clock.nowMilliseconds());
    EXPECT_EQ(current.file, folder.getChildFile("My Bass.brevinaPreset").getFullPathName());
    EXPECT_EQ(host.live["name"].toString(), "My Bass");
    EXPECT_EQ(host.live["author"].toString(), "User");

    const auto text = folder.getChildFile("My Bass.brevinaPreset").loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    EXPECT_TRUE(text.contains("date=\"" + juce::String(clock.nowMilliseconds()) + "\""));
    // A second save under the same name succeeds and replaces the file, so list and folder still
    // show one "My Bass".
    EXPECT_TRUE(library->saveCurrentPresetAs("My Bass"));
    EXPECT_EQ(filteredNames(), (juce::StringArray { "Factory", "My Bass" }));
    EXPECT_EQ(folderEntries(), juce::StringArray { "My Bass.brevinaPreset" });
}

TEST_F(UserPresetFiles, SavingAFactoryPresetGivesAUserRecord)
{
    makeLibrary({ "Factory" });
    ASSERT_TRUE(library->setCurrentFilteredPreset(0));
    ASSERT_EQ(library->getCurrentPreset().index, 0);
    // The save moves the current record from factory index 0 to a user record, which the library
    // can then find under the new id.
    EXPECT_TRUE(library->saveCurrentPreset());
    const auto current = library->getCurrentPreset();
    EXPECT_EQ(current.index, -1);
    EXPECT_EQ(current.author, "User");
    EXPECT_EQ(current.uniqueId, "User:Factory");
    EXPECT_EQ(library->findPreset(juce::String("User:Factory")) >= 0, true);
}

TEST_F(UserPresetFiles, SaveWritesTheRecordsOwnFile)
{
    // The file's name differs from the preset's name: save goes to the listed file.
    folder.createDirectory();
    const auto file = folder.getChildFile("renamed by hand.brevinaPreset");
    file.replaceWithText(presetText("Inner Name", "User"));
    // Made after the file is written, so that its refresh finds the preset.
    makeLibrary();
    ASSERT_TRUE(library->setCurrentFilteredPreset(0));
    EXPECT_TRUE(library->saveCurrentPreset());
    // Had the path come from the preset's name, a second file, "Inner Name.brevinaPreset", would
    // appear here.
    EXPECT_EQ(folderEntries(), juce::StringArray { "renamed by hand.brevinaPreset" });
    EXPECT_EQ(library->getCurrentPreset().file, file.getFullPathName());
}

TEST_F(UserPresetFiles, RenameMovesTheFavouriteAndTheFile)
{
    userFile("Old Name");
    userFile("Other");
    makeLibrary();
    // "User:Old Name" is listed twice on purpose: the rename drops both entries and adds a single
    // "User:New_Name" at the end.
    library->favorites = { "User:Old Name", "User:Other", "User:Old Name" };
    ASSERT_TRUE(library->setCurrentFilteredPreset(0));
    // The slash becomes '_' in the file name, and the id and the listed name follow the file, not
    // the text passed in.
    EXPECT_TRUE(library->performPresetFileRename("Old Name", "New/Name"));
    EXPECT_EQ(folderEntries(), (juce::StringArray { "New_Name.brevinaPreset", "Other.brevinaPreset" }));
    EXPECT_EQ(library->favorites.joinIntoString(";"), "User:Other;User:New_Name");
    EXPECT_EQ(preferences->getValue("favorites"), "User:Other;User:New_Name");
    EXPECT_EQ(library->getCurrentPreset().uniqueId, "User:New_Name");
    EXPECT_EQ(filteredNames(), (juce::StringArray { "New_Name", "Other" }));

    // Same file: kept; the favourite mark moves to the end.
    ASSERT_TRUE(library->setCurrentFilteredPreset(1));
    EXPECT_TRUE(library->performPresetFileRename("Other", "Other"));
    EXPECT_EQ(folderEntries(), (juce::StringArray { "New_Name.brevinaPreset", "Other.brevinaPreset" }));
    EXPECT_EQ(library->favorites.joinIntoString(";"), "User:New_Name;User:Other");

    // Not a favourite: favourites stored unchanged.
    library->favorites = { "User:Else" };
    // "New_Name" sorts before "Other", so it is at position 0.
    ASSERT_TRUE(library->setCurrentFilteredPreset(0));
    EXPECT_TRUE(library->performPresetFileRename("New_Name", "Third"));
    EXPECT_EQ(library->favorites.joinIntoString(";"), "User:Else");
    EXPECT_EQ(preferences->getValue("favorites"), "User:Else");
}

TEST_F(UserPresetFiles, APipeAmongTheUserPresetsIsLeftOutWithoutWaiting)
{
    userFile("Real");
    const auto pipe = folder.getChildFile("x.brevinaPreset");
    // Opening a named pipe to read normally blocks until a writer appears, so a refresh that
    // simply opened each matching file would hang; hence the time limit.
    ASSERT_TRUE(makeFifo(pipe.getFullPathName().toStdString()));
    ::testing::internal::CaptureStderr();
    finishesWithin(fifoLimit, "the library's refresh", [&] { makeLibrary(); }, { pipe.getFullPathName().toStdString() });
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(listedNames().size(), library->getPresets().size());
    EXPECT_TRUE(listedNames().contains("Real"));
    EXPECT_FALSE(listedNames().contains("x"));
    // The refusal is reported with the full path, so a user can tell which entry was left out.
    EXPECT_NE(err.find(pipe.getFullPathName().toStdString() + " refused: is a named pipe"), std::string::npos) << err;
}

TEST_F(UserPresetFiles, ARenameOntoAPipesNameIsRefusedWithoutWaiting)
{
    userFile("Old Name");
    const auto pipe = folder.getChildFile("Taken.brevinaPreset");
    ASSERT_TRUE(makeFifo(pipe.getFullPathName().toStdString()));
    // Starts as true so that the check below fails if the lambda returns before the rename; a
    // failed ASSERT inside it leaves only the lambda.
    bool renamed = true;
    ::testing::internal::CaptureStderr();
    finishesWithin(fifoLimit, "the rename", [&] {
        // Built inside the time limit because its refresh meets the pipe too.
        makeLibrary();
        ASSERT_TRUE(library->setCurrentFilteredPreset(0));
        renamed = library->performPresetFileRename("Old Name", "Taken");
    }, { pipe.getFullPathName().toStdString() });
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(renamed);
    EXPECT_TRUE(folder.getChildFile("Old Name.brevinaPreset").existsAsFile());
    struct stat st {};
    // lstat looks at the entry without opening it, so it cannot block. A plain POSIX rename would
    // have replaced the pipe silently, so its type is checked as well as the result.
    ASSERT_EQ(::lstat(pipe.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(UserPresetFiles, DeleteSelectsANeighbourAndEndsEmpty)
{
    userFile("One");
    userFile("Two");
    makeLibrary();
    // Position 1 is "Two"; once it is deleted, the remaining "One" becomes current.
    ASSERT_TRUE(library->setCurrentFilteredPreset(1));
    EXPECT_TRUE(library->deleteCurrentPreset());
    EXPECT_EQ(filteredNames(), juce::StringArray { "One" });
    EXPECT_EQ(library->getCurrentPreset().name, "One");

    // Clears what the first deletion delivered, so the check below sees the second alone.
    delivered();
    EXPECT_TRUE(library->deleteCurrentPreset());
    EXPECT_TRUE(filteredNames().isEmpty());
    // With no neighbour left, the current record keeps its name but loses its id, and one last
    // delivery still goes out for it.
    const auto current = library->getCurrentPreset();
    EXPECT_EQ(current.name, "One");
    EXPECT_EQ(current.index, -1);
    EXPECT_TRUE(current.uniqueId.isEmpty());
    EXPECT_EQ(delivered(), juce::StringArray { "One" });
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(UserPresetFiles, DeleteRefusesFactoryHiddenAndMissingPresets)
{
    userFile("Mine");
    makeLibrary({ "Factory" });
    ASSERT_TRUE(library->setCurrentFilteredPreset(0));
    EXPECT_FALSE(library->deleteCurrentPreset());
    ASSERT_TRUE(library->setCurrentFilteredPreset(1));
    // The search hides "Mine" while it is still current. Deleting must then refuse, although its
    // file exists.
    library->searchText = "Factory";
    library->refreshFilteredPresets();
    EXPECT_FALSE(library->deleteCurrentPreset());
    EXPECT_EQ(folderEntries(), juce::StringArray { "Mine.brevinaPreset" });
    // Clears earlier deliveries, so the final check covers the refresh and the failed deletion.
    delivered();
    library->searchText = {};
    library->refreshFilteredPresets();
    // The file goes without the library being told, so "Mine" is still listed when the deletion
    // fails.
    folder.getChildFile("Mine.brevinaPreset").deleteFile();
    EXPECT_FALSE(library->deleteCurrentPreset());
    EXPECT_TRUE(delivered().isEmpty());
}

TEST_F(UserPresetFiles, AFailureAtAnyStepChangesNothing)
{
    using Step = FaultyFileStore::Step;
    struct Fault
    {
        const char* label;
        Step step;
        size_t offset;
    };
    // The offset matters for the byte step: the write fails at the first byte or once 100 bytes
    // in, which leaves a partly written file to deal with.
    const Fault faults[] = {
        { "open", Step::open, 0 },   { "byte 0", Step::byte, 0 },   { "byte 100", Step::byte, 100 },
        { "flush", Step::flush, 0 }, { "rename", Step::rename, 0 }, { "delete", Step::remove, 0 },
    };
    struct Operation
    {
        const char* label;
        std::function<bool(PluginPresetManager&)> run;
    };
    // Every operation has to fail without effect, so one library and one pair of files serve all
    // combinations in turn.
    const std::vector<Operation> operations = {
        { "save", [](auto& l) { return l.saveCurrentPreset(); } },
        { "save as new", [](auto& l) { return l.saveCurrentPresetAs("Brand New"); } },
        { "save as existing", [](auto& l) { return l.saveCurrentPresetAs("Other"); } },
        { "rename", [](auto& l) { return l.performPresetFileRename("Current", "Renamed"); } },
        { "rename over existing", [](auto& l) { return l.performPresetFileRename("Current", "Other"); } },
        { "delete", [](auto& l) { return l.deleteCurrentPreset(); } },
    };
    const auto current = userFile("Current");
    const auto other = userFile("Other");
    makeLibrary();
    library->favorites = { "User:Current" };
    library->storeInPrefs();
    ASSERT_TRUE(library->setCurrentFilteredPreset(0));
    // Taken once before any fault; each combination is compared with this state, so a change left
    // by one also shows in those after it.
    const auto currentBytes = bytesOf(current);
    const auto otherBytes = bytesOf(other);
    const auto record = library->getCurrentPreset();
    const auto entries = folderEntries();

    for (const auto& operation : operations)
        for (const auto& fault : faults)
        {
            // Deleting writes nothing; writing operations other than rename delete nothing.
            const bool deletes = juce::String(operation.label).startsWith("delete");
            const bool renames = juce::String(operation.label).startsWith("rename");
            // Saves run with the five writing faults, the two renames with all six, and delete
            // with the remove fault alone: 15 + 12 + 1 = 28 combinations.
            if (deletes != (fault.step == Step::remove) && !(renames && fault.step == Step::remove))
                continue;
            delivered();
            store.failAt(fault.step, 0, fault.offset);
            const juce::String label = juce::String(operation.label) + " / " + fault.label;
            EXPECT_FALSE(operation.run(*library)) << label;
            // Shows that the planned fault was reached; without it, an operation refused for
            // another reason would pass too.
            EXPECT_TRUE(store.hasFailed()) << label;
            store.heal();
            EXPECT_EQ(bytesOf(current), currentBytes) << label;
            EXPECT_EQ(bytesOf(other), otherBytes) << label;
            // Catches a file that a failed step left behind, such as "Brand New.brevinaPreset".
            EXPECT_EQ(folderEntries(), entries) << label;
            EXPECT_EQ(library->getCurrentPreset(), record) << label;
            EXPECT_EQ(library->favorites, juce::StringArray { "User:Current" }) << label;
            EXPECT_EQ(host.live["name"].toString(), "Current") << label;
            // A failed operation must not announce a preset change either.
            EXPECT_TRUE(delivered().isEmpty()) << label;
            // A fresh store clears the recorded failure, so hasFailed() speaks for the next
            // combination alone.
            store = FaultyFileStore();
        }
}
} // namespace
} // namespace brevina::testing
