/*
 * Tests how a preset library gathers host programs, pack presets and user files into one full
 * list, and derives a filtered and sorted view from it. Tests write their user files first and
 * then call makeLibrary, whose scan picks them up. The search, filter and sort settings are plain
 * fields that count the next time the filtered list is fetched. Change notifications are posted
 * and arrive once messages run, whereas the modify broadcast calls its listeners at once.
 */
#include "LibraryFixture.h"

namespace brevina::testing
{
namespace
{
using LibraryScan = LibraryTest;

TEST_F(LibraryScan, FullListIsInNameOrderUpperCaseFirst)
{
    userFile("acid user");
    userFile("Bass 10");
    makeLibrary({ "Zap", "Init", "Acid Bass 1", "Bass 2" });
    // Plain character order: capitals come before small letters, and "Bass 10" before "Bass 2"
    // because '1' is below '2'.
    EXPECT_EQ(listedNames(), (juce::StringArray { "Acid Bass 1", "Bass 10", "Bass 2", "Init", "Zap", "acid user" }));
    // The filtered list was rebuilt by the same scan: natural order, 2 before 10.
    EXPECT_EQ(filteredNames(), (juce::StringArray { "Acid Bass 1", "Bass 2", "Bass 10", "Init", "Zap", "acid user" }));

    const auto presets = library->getPresets();
    // The index is the place in the host's program list, not in this sorted one: "Acid Bass 1" was
    // third of the four programs, hence 2.
    EXPECT_EQ(presets[0].index, 2);
    EXPECT_EQ(presets[0].uniqueId, "Zelk:Acid Bass 1");
    EXPECT_TRUE(presets[0].file.isEmpty());
    // A user file has no program number, so it gets -1 and is identified by its path. Programs are
    // the reverse, with an index and an empty path.
    EXPECT_EQ(presets[1].index, -1);
    EXPECT_EQ(presets[1].file, folder.getChildFile("Bass 10.brevinaPreset").getFullPathName());
    EXPECT_EQ(presets[1].uniqueId, "User:Bass 10");
}

TEST_F(LibraryScan, OnlyReadablePresetFilesDirectlyInTheFolderAreListed)
{
    userFile("Listed");
    folder.getChildFile("sub").createDirectory();
    // Well-formed content throughout, so these files are left out for their place or name: one is
    // in a subfolder, one has another extension and one is hidden.
    folder.getChildFile("sub/Deeper.brevinaPreset").replaceWithText(presetText("Deeper"));
    folder.getChildFile("Other.xml").replaceWithText(presetText("Other"));
    folder.getChildFile(".Hidden.brevinaPreset").replaceWithText(presetText("Hidden"));
    // Would be named "x" if the entity were expanded. A file with such a declaration is left out
    // altogether.
    folder.getChildFile("Entities.brevinaPreset").replaceWithText("<!DOCTYPE a [<!ENTITY e \"x\">]><Brev name=\"&e;\"/>");
    folder.getChildFile("Garbage.brevinaPreset").replaceWithText("no xml here");
    // Parses, so it is listed, with an empty name that sorts first.
    folder.getChildFile("Bare.brevinaPreset").replaceWithText("<Brev/>");
    makeLibrary();
    EXPECT_EQ(listedNames(), (juce::StringArray { "", "Listed" }));
    // A nameless, authorless record is found by ":".
    EXPECT_EQ(library->findPreset(juce::String(":")), 0);
    // The nameless record is in the list, yet looking it up by an empty name finds nothing; the id
    // lookup above is the way to reach it.
    EXPECT_EQ(library->findPreset("", false), -1);
}

TEST_F(LibraryScan, EqualNamesAreBothListedAndTagsAuthorsAreCollected)
{
    userFile("Twin", "User", "Bass");
    // The listed name comes from the XML and not from the file name, which is how two files can
    // both be "Twin".
    folder.getChildFile("Twin copy.brevinaPreset").replaceWithText(presetText("Twin", "Someone", "bass;;Dark"));
    makeLibrary({ "Factory" });
    EXPECT_EQ(listedNames(), (juce::StringArray { "Factory", "Twin", "Twin" }));
    // The empty tag from "bass;;Dark" is dropped. Tags differing in case count as two, so a filter
    // can pick either.
    EXPECT_EQ(library->allTags, (juce::StringArray { "bass", "Bass", "Dark" }));
    EXPECT_EQ(library->allAuthors, (juce::StringArray { "Someone", "User", "Zelk" }));
}

TEST_F(LibraryScan, LookUpsByNameAndId)
{
    userFile("Shared Name");
    makeLibrary({ "Shared Name", "Init" });
    // The same name exists as a program and as a user file. Passing true picks the program, as the
    // index of 0 below confirms.
    const int factory = library->findPreset("Shared Name", true);
    ASSERT_GE(factory, 0);
    // Two kinds of number meet here: getPresetAt takes a position in the full list, while the
    // record's index is a program number.
    EXPECT_EQ(library->getPresetAt(factory).index, 0);
    EXPECT_GE(library->findPreset("Shared Name", false), 0);
    // Names must match in case, unlike the search text, which ignores it.
    EXPECT_EQ(library->findPreset("shared name", false), -1);
    EXPECT_EQ(library->getPresetAt(library->findPreset(juce::String("User:Shared Name"))).index, -1);
    EXPECT_EQ(library->findPreset(juce::String("Zelk:Nothing")), -1);
    EXPECT_EQ(library->findFilteredPreset("Zelk:Init"), 0);
    EXPECT_EQ(library->findFilteredPreset("Zelk:Absent"), -1);
}

TEST_F(LibraryScan, PackPresetsFollowThePrograms)
{
    makeLibrary({ "A", "B" });
    juce::Array<juce::XmlElement> pack;
    pack.add(*juce::parseXML(presetText("Pack One", "Some Pack")));
    library->setPackPresets(pack);
    const auto presets = library->getPresets();
    ASSERT_EQ(presets.size(), 3);
    EXPECT_EQ(presets[2].name, "Pack One");
    // Pack presets are numbered on from the programs: two programs take 0 and 1, so the first pack
    // preset is 2.
    EXPECT_EQ(presets[2].index, 2);
    EXPECT_EQ(presets[2].uniqueId, "Some Pack:Pack One");
}

TEST_F(LibraryScan, NotificationsArriveInOrderWithThePostingTimeName)
{
    makeLibrary();
    library->updateCurrentPreset([](Preset& p) { p.name = "First"; });
    // The name is taken when the notification is posted. Later edits to the current record, such
    // as the rename below, must not reach messages already waiting.
    library->notifyPresetChangeListeners();
    library->updateCurrentPreset([](Preset& p) { p.name = ""; });
    library->notifyPresetChangeListeners();
    library->updateCurrentPreset([](Preset& p) { p.name = "Third"; });
    library->notifyPresetChangeListeners();
    library->updateCurrentPreset([](Preset& p) { p.name = "Renamed before delivery"; });
    // Nothing arrives inside the notify call itself; listeners hear of it when delivered() lets
    // the messages run.
    EXPECT_TRUE(notifications.names.isEmpty());
    EXPECT_EQ(delivered(), (juce::StringArray { "First", "No Name", "Third" }));
}

TEST_F(LibraryScan, NotificationsAfterTheLibraryIsGoneDoNothing)
{
    makeLibrary();
    library->notifyPresetChangeListeners();
    // The message is still waiting when the library goes. Delivering it must neither touch the
    // destroyed object nor reach a listener.
    library.reset();
    EXPECT_TRUE(delivered().isEmpty());
}

TEST_F(LibraryScan, ModifyBroadcastIsSynchronousLastRegisteredFirst)
{
    makeLibrary();
    // Both recorders write to one shared log, since separate logs could not show which listener
    // was called first.
    struct Recorder : PresetModifyListener
    {
        juce::StringArray* log;
        juce::String tag;
        void activePresetModified(const juce::String& name) override { log->add(tag + name); }
    };
    juce::StringArray log;
    Recorder a, b;
    a.log = b.log = &log;
    a.tag = "a:";
    b.tag = "b:";
    library->presetModifyListeners.add(&a);
    library->presetModifyListeners.add(&b);
    library->presetModifyListeners.broadcast("X");
    // No messages are pumped before this check, so both calls must have happened inside broadcast.
    // The later registration comes first.
    EXPECT_EQ(log, (juce::StringArray { "b:X", "a:X" }));
}

// ---------------------------------------------------------------- filtering and sorting

using LibraryFilter = LibraryTest;

TEST_F(LibraryFilter, SearchFlagsTagsAuthorsAndFavourites)
{
    userFile("My Acid", "User", "Dark");
    userFile("Plain", "User", "dark");
    makeLibrary({ "Acid Bass 1", "Acid Bass 2", "Acid Seed", "Acrade Arcana", "Analog Punk" });
    // The list has been built by now. Emptying the host's programs shows that filtering works on
    // the records already held and does not ask the host again.
    host.programs.clear();

    struct Case
    {
        const char* label;
        std::function<void(PluginPresetManager&)> set;
        juce::StringArray expected;
    };
    // Search ignores case, but tags match exactly, so "Dark" leaves out "Plain" with its "dark".
    // Conditions of different kinds must hold together: the tagged files are by "User", so adding
    // the author "Zelk" leaves nothing. Favourites match by id, and an empty entry matches no
    // preset.
    const std::vector<Case> cases = {
        { "search acid", [](auto& l) { l.searchText = "acid"; }, { "Acid Bass 1", "Acid Bass 2", "Acid Seed", "My Acid" } },
        { "search ACID user only", [](auto& l) { l.searchText = "ACID"; l.userOnly = true; }, { "My Acid" } },
        { "tag Dark", [](auto& l) { l.selectedTags = { "Dark" }; }, { "My Acid" } },
        { "tag and author", [](auto& l) { l.selectedTags = { "Dark", "dark" }; l.selectedAuthors = { "Zelk" }; }, {} },
        { "author User", [](auto& l) { l.selectedAuthors = { "User" }; }, { "My Acid", "Plain" } },
        { "favourites empty", [](auto& l) { l.favoritesOnly = true; }, {} },
        { "favourites", [](auto& l) { l.favorites = { "Zelk:Acid Seed", "User:Plain", "" }; l.favoritesOnly = true; },
          { "Acid Seed", "Plain" } },
    };
    for (const auto& c : cases)
    {
        auto& l = *library;
        // Puts the filter fields back to neutral, so that a case sees nothing but its own
        // settings.
        l.searchText = {};
        l.userOnly = l.favoritesOnly = false;
        l.selectedTags.clear();
        l.selectedAuthors.clear();
        l.favorites.clear();
        c.set(l);
        EXPECT_EQ(filteredNames(), c.expected) << c.label;
    }
}

TEST_F(LibraryFilter, SortModesZeroToSeven)
{
    // The values are chosen to tell orders apart: 2 against 10 for natural order, "beta" against
    // "Beta" for case, one empty name, and two files without tags.
    userFile("acid", "User", "");
    userFile("Zap", "Alpha", "Mid");
    userFile("Bass 10", "beta", "Alpha;Zed");
    userFile("Bass 2", "Beta", "Alpha");
    userFile("", "Gamma", "");
    makeLibrary();
    const juce::StringArray byName { "", "Bass 2", "Bass 10", "Zap", "acid" };
    const juce::StringArray fullOrder { "", "Bass 10", "Bass 2", "Zap", "acid" };
    struct Case
    {
        int mode;
        juce::StringArray expected;
    };
    // Mode 1 sorts by name in natural order and mode 2 is its exact reverse. Modes 0 and 7 both
    // leave the full list's order, with "Bass 10" before "Bass 2".
    const Case cases[] = {
        { 0, fullOrder },
        { 1, byName },
        { 2, { "acid", "Zap", "Bass 10", "Bass 2", "" } },
        { 7, fullOrder },
    };
    for (const auto& c : cases)
    {
        library->sortMode = c.mode;
        EXPECT_EQ(filteredNames(), c.expected) << c.mode;
    }

    // Tags and authors: compare the keys, as ties have no defined order.
    auto keys = [&](int mode, auto key) {
        library->sortMode = mode;
        juce::StringArray result;
        for (const auto& p : library->getFilteredPresets())
            result.add(key(p));
        return result;
    };
    auto tagsOf = [](const Preset& p) { return p.tags.joinIntoString(" "); };
    auto authorOf = [](const Preset& p) { return p.author; };
    // A preset's tags are compared as a whole: "Alpha" comes before "Alpha Zed", and presets
    // without tags come first.
    EXPECT_EQ(keys(3, tagsOf), (juce::StringArray { "", "", "Alpha", "Alpha Zed", "Mid" }));
    EXPECT_EQ(keys(4, tagsOf), (juce::StringArray { "Mid", "Alpha Zed", "Alpha", "", "" }));
    // Authors sort with capitals first, so "beta" follows "User" and stands apart from "Beta".
    EXPECT_EQ(keys(5, authorOf), (juce::StringArray { "Alpha", "Beta", "Gamma", "User", "beta" }));
    EXPECT_EQ(keys(6, authorOf), (juce::StringArray { "beta", "User", "Gamma", "Beta", "Alpha" }));
}

TEST_F(LibraryFilter, TheReturnedListIsACopy)
{
    makeLibrary({ "One", "Two" });
    // Held across a filter change: the new search cuts the library's own list to one entry, and a
    // reference to it would shrink as well.
    const auto copy = library->getFilteredPresets();
    library->searchText = "One";
    EXPECT_EQ(library->getFilteredPresets().size(), 1);
    EXPECT_EQ(copy.size(), 2);
}
} // namespace
} // namespace brevina::testing
