/*
 * Exercises a preference store against real files in a throwaway folder, together with the
 * favourites text kept inside that store. The usual path is to build a UserPreferences over one
 * file, change values, save, and then parse the XML on disk separately, so that the object's own
 * memory cannot hide a bad write. A second object over the same path shows what a restart would
 * find. Clocks, a failing file store, a pipe and symbolic links take the place of ordinary
 * conditions where a test needs them. The last tests split, toggle and migrate favourites, and the
 * migration needs a preset library as well.
 */
#include "LibraryFixture.h"
#include "StartupPreferences.h"
#include "UserFolders.h"
#include "support/Watchdog.h"

#include <algorithm>

namespace brevina::testing
{
namespace
{
// Gives each test a root folder of its own and the path of a preferences file below it. The file's
// parent folder is not made here: a test that puts something there first must create it, while the
// others rely on saving to do so.
class Preferences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random 64-bit suffix keeps test processes that run at the same time from sharing a
        // folder, and so from deleting one another's files in TearDown.
        root = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                   .getChildFile("prefs-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        root.createDirectory();
        file = root.getChildFile("Zelk/Brevina.prefs");
    }
    void TearDown() override { root.deleteRecursively(); }

    // The delay test counts on the 3000 ms default: it pumps 2500 ms and expects no file, then 900
    // ms more and expects one. Change the default and those two waits must change with it.
    UserPreferences::Options options(int delay = 3000) const
    {
        UserPreferences::Options o;
        o.file = file;
        o.millisecondsBeforeSaving = delay;
        return o;
    }

    // Reads the file without going through UserPreferences and gives its entries as "name=val" in
    // file order, so comparisons check order too. A missing or unparsable file gives an empty
    // list, so an empty result does not tell the two apart.
    juce::StringArray keysOnDisk() const
    {
        juce::StringArray keys;
        if (const auto xml = juce::parseXML(file))
            for (auto* value : xml->getChildWithTagNameIterator("VALUE"))
                keys.add(value->getStringAttribute("name") + "=" + value->getStringAttribute("val"));
        return keys;
    }

    juce::File root;
    juce::File file;
};

TEST_F(Preferences, ProductFilesFollowTheConfigurationFolder)
{
    // The expected paths are built from this variable, so the test process must run with it set to
    // an absolute path, the kind juce::File expects.
    const auto config = juce::File(juce::String::fromUTF8(std::getenv("XDG_CONFIG_HOME")));
    EXPECT_EQ(UserFolders::preferencesFile(), config.getChildFile("Zelk/Brevina.prefs"));
    EXPECT_EQ(UserFolders::userPresetFolder(), config.getChildFile("Zelk/User Presets/Brevina"));
    EXPECT_FALSE(UserFolders::isBuildHelper());
    // Built from its name parts instead of a path, this must end up at the very file that
    // UserFolders reports.
    const UserPreferences product("Brevina", ".prefs", "Zelk");
    EXPECT_EQ(product.getFile(), UserFolders::preferencesFile());
    EXPECT_FALSE(product.isInMemory());
}

TEST_F(Preferences, KeysIgnoreCaseAndKeepTheirFirstSpelling)
{
    UserPreferences prefs(options());
    prefs.setPrefValue("ShowOutputVu", "1");
    // Differs from the first key by case alone, so it changes that entry's value to "0" and adds
    // no second entry. The spelling stays as first written, in getAllKeys and in the file.
    prefs.setPrefValue("SHOWOUTPUTVU", "0");
    // An empty key is dropped, which is why the list below holds a single name.
    prefs.setPrefValue("", "ignored");
    EXPECT_EQ(prefs.getAllKeys(), juce::StringArray { "ShowOutputVu" });
    EXPECT_EQ(prefs.getValue("showoutputvu"), "0");
    EXPECT_TRUE(prefs.hasPrefValue("showOutputVu"));
    EXPECT_EQ(prefs.getValue("absent", "fallback"), "fallback");
    ASSERT_TRUE(prefs.saveIfNeeded());
    EXPECT_EQ(keysOnDisk(), juce::StringArray { "ShowOutputVu=0" });
    // Same value under another spelling. Storing "0" over "0" must not count as a change, or the
    // file would be rewritten for nothing.
    prefs.setPrefValue("showOutputVu", "0");
    EXPECT_FALSE(prefs.needsToBeSaved());
}

TEST_F(Preferences, AFreshFileHoldsTheStartupKeysAfterTheDelay)
{
    {
        UserPreferences prefs(options());
        FakeHost host;
        PluginPresetManager::Settings settings;
        settings.userPresetDir = root.getChildFile("presets");
        settings.tempDir = root.getChildFile("tmp");
        PluginPresetManager library(&host, &prefs, "brevinaPreset", 6, settings);
        host.library = &library;
        // The migration looks up old favourites by name in the library, so the presets are scanned
        // before it runs.
        library.refreshPresets();
        // Writes "version" on a store that has none. It runs before the defaults, which is why
        // "version=2" comes first in the file.
        migrateFavourites(prefs, library);
        writePreferenceDefaults(prefs);
        // Still short of the 3000 ms delay. The next pump brings the total to 3400 ms, past it, so
        // the timer alone has to do the writing: nothing here calls saveIfNeeded.
        pumpMessages(2500);
        EXPECT_FALSE(file.exists());
        pumpMessages(900);
        EXPECT_EQ(keysOnDisk(),
                  (juce::StringArray { "version=2", "loadMappingFromPreset=1", "ccMapActive=1", "pitchBendRange=2" }));
        EXPECT_FALSE(prefs.needsToBeSaved());
    }
    UserPreferences again(options());
    EXPECT_TRUE(isSwitchOn(again, "ccMapActive"));
    // "sendNotes" is not among the defaults written above, and a switch without a stored value
    // reads as off.
    EXPECT_FALSE(isSwitchOn(again, "sendNotes"));
}

TEST_F(Preferences, UnsavedChangesAreWrittenOnDestruction)
{
    {
        UserPreferences prefs(options());
        // No messages are pumped and no save is asked for, so the write seen below can come from
        // nothing but the destructor.
        prefs.setPrefValue("sendNotes", "TRUE");
    }
    EXPECT_EQ(keysOnDisk(), juce::StringArray { "sendNotes=TRUE" });
    UserPreferences again(options());
    // The text is stored as given, yet "TRUE" does not turn a switch on, whereas "1" does in the
    // test above.
    EXPECT_FALSE(isSwitchOn(again, "sendNotes"));
}

TEST_F(Preferences, TwoInstancesKeepEachOthersKeys)
{
    // Both objects are built before either saves, so the second starts without knowing the keys
    // the first is about to write.
    UserPreferences first(options());
    UserPreferences second(options());
    first.setPrefValue("sendNotes", "1");
    first.setPrefValue("shared", "first");
    ASSERT_TRUE(first.saveIfNeeded());
    second.setPrefValue("sendControls", "1");
    second.setPrefValue("shared", "second");
    // Must merge with the file as it is now. "sendNotes" from the first object survives, and
    // "shared" becomes "second" because this object changed it last.
    ASSERT_TRUE(second.saveIfNeeded());
    // Saving this must apply just the removal. The first object once wrote "shared=first" itself,
    // and writing its whole memory back would undo the second object's newer value.
    first.removeValue("sendNotes");
    ASSERT_TRUE(first.saveIfNeeded());
    EXPECT_EQ(keysOnDisk(), (juce::StringArray { "shared=second", "sendControls=1" }));
}

TEST_F(Preferences, AnUnreadableFileIsKeptAside)
{
    file.getParentDirectory().createDirectory();
    // Cut off inside an attribute, so it cannot be parsed as XML. The store has to start empty and
    // still leave these bytes recoverable.
    const juce::String garbage = "<PROPERTIES><VALUE name=\"x\" val=\"cut off";
    file.replaceWithText(garbage);
    UserPreferences prefs(options());
    EXPECT_TRUE(prefs.getAllKeys().isEmpty());
    prefs.setPrefValue("version", "2");
    ASSERT_TRUE(prefs.saveIfNeeded());
    // Matches with a wildcard because the copy's suffix holds the time, and this test uses no
    // fixed clock.
    const auto copies = file.getParentDirectory().findChildFiles(juce::File::findFiles, false, file.getFileName() + ".unreadable*");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].loadFileAsString(), garbage);
    EXPECT_EQ(keysOnDisk(), juce::StringArray { "version=2" });
}

TEST_F(Preferences, EachUnreadableFileGetsACopyOfItsOwn)
{
    file.getParentDirectory().createDirectory();
    FixedClock clock(1798771572000); // 2027-01-01 02:46:12 UTC
    auto o = options();
    o.clock = &clock;
    const juce::String first = "<PROPERTIES><VALUE name=\"favorites\" val=\"User:Mine";
    const juce::String second = "garbage";
    const juce::String third = "more garbage";

    // Puts bad text in the file and goes through one whole session: build, change, save. Capturing
    // starts before the object is built, so a message is caught whether reading or saving prints
    // it.
    auto corruptAndSave = [&](const juce::String& garbage) {
        file.replaceWithText(garbage);
        ::testing::internal::CaptureStderr();
        UserPreferences prefs(o);
        prefs.setPrefValue("version", "2");
        EXPECT_TRUE(prefs.saveIfNeeded());
        return ::testing::internal::GetCapturedStderr();
    };
    const auto firstLines = corruptAndSave(first);
    // One minute on, so the second copy's stamp moves from 024612 to 024712 and the two names
    // differ by time alone.
    clock.set(clock.nowMilliseconds() + 60000);
    const auto secondLines = corruptAndSave(second);
    const auto thirdLines = corruptAndSave(third); // the same second as the one before

    const auto copyOf = [&](const char* suffix) { return file.getSiblingFile(file.getFileName() + suffix); };
    EXPECT_EQ(copyOf(".unreadable-20270101T024612Z").loadFileAsString(), first);
    EXPECT_EQ(copyOf(".unreadable-20270101T024712Z").loadFileAsString(), second);
    // The clock did not move between the second and third session, so the stamp is taken already
    // and the copy gets "-2". Without it the third copy would land on the second.
    EXPECT_EQ(copyOf(".unreadable-20270101T024712Z-2").loadFileAsString(), third);
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.unreadable*"), 3);
    // Each message names the copy it made.
    EXPECT_NE(firstLines.find(copyOf(".unreadable-20270101T024612Z").getFullPathName().toStdString()), std::string::npos)
        << firstLines;
    EXPECT_NE(thirdLines.find(copyOf(".unreadable-20270101T024712Z-2").getFullPathName().toStdString()), std::string::npos)
        << thirdLines;
    EXPECT_EQ(keysOnDisk(), juce::StringArray { "version=2" });
}

TEST_F(Preferences, APipeInTheFilesPlaceIsNeitherReadNorSavedOver)
{
    file.getParentDirectory().createDirectory();
    const auto path = file.getFullPathName().toStdString();
    ASSERT_TRUE(makeFifo(path));

    std::string err;
    // Opening a pipe for reading normally blocks until something opens it for writing, so a store
    // that simply opened the path would hang the test. The time limit turns that into a failure.
    finishesWithin(fifoLimit, "preferences on a pipe", [&] {
        ::testing::internal::CaptureStderr();
        {
            UserPreferences prefs(options());
            EXPECT_TRUE(prefs.getAllKeys().isEmpty());
            prefs.setPrefValue("version", "2");
            // Both attempts are refused and the change stays pending, so the caller can tell that
            // nothing reached the disk.
            EXPECT_FALSE(prefs.saveIfNeeded());
            EXPECT_FALSE(prefs.saveIfNeeded());
            EXPECT_TRUE(prefs.needsToBeSaved());
        }
        // Taken after the inner scope has closed, so whatever the destructor prints counts towards
        // the single line expected below.
        err = ::testing::internal::GetCapturedStderr();
    }, { path });

    struct stat st {};
    // lstat looks at the directory entry itself, so a link put in the pipe's place would not pass
    // for the pipe.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe stays where it was";
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "*.unreadable*"), 0);
    // Reported once, naming the file, however often the save is tried.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(path + " is not a regular file"), std::string::npos) << err;
}

TEST_F(Preferences, ALinkedFileIsSavedWhereTheLinkLeads)
{
    const auto dotfiles = root.getChildFile("dotfiles");
    ASSERT_TRUE(dotfiles.createDirectory());
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const auto kept = dotfiles.getChildFile("Brevina.prefs");
    ASSERT_TRUE(kept.replaceWithText("<PROPERTIES><VALUE name=\"theirs\" val=\"1\"/></PROPERTIES>"));
    // The link is made at "file" and points to "kept", so the preferences path is the link and the
    // dotfiles folder holds the real file.
    ASSERT_TRUE(kept.createSymbolicLink(file, true));
    {
        UserPreferences prefs(options());
        EXPECT_EQ(prefs.getValue("theirs"), "1");
        prefs.setPrefValue("mine", "2");
        ASSERT_TRUE(prefs.saveIfNeeded());
    }
    // A save that renamed a new file over the path would replace the link with a plain file and
    // leave "kept" stale. Both the link and its target are therefore checked.
    EXPECT_TRUE(file.isSymbolicLink());
    EXPECT_EQ(file.getLinkedTarget(), kept);
    EXPECT_EQ(keysOnDisk(), (juce::StringArray { "theirs=1", "mine=2" }));
}

TEST_F(Preferences, AFirstRunThroughADanglingLinkMakesTheLinkedFile)
{
    const auto dotfiles = root.getChildFile("dotfiles");
    ASSERT_TRUE(dotfiles.createDirectory());
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const auto kept = dotfiles.getChildFile("Brevina.prefs");
    // A relative target is resolved from the link's own folder, Zelk, so "../dotfiles" is the
    // folder made above. The file it names does not exist yet.
    ASSERT_EQ(::symlink("../dotfiles/Brevina.prefs", file.getFullPathName().toRawUTF8()), 0);
    {
        UserPreferences prefs(options());
        prefs.setPrefValue("version", "2");
        ASSERT_TRUE(prefs.saveIfNeeded());
    }
    EXPECT_TRUE(file.isSymbolicLink());
    // The save must follow the link even with nothing at its end, and create the file there.
    EXPECT_TRUE(kept.existsAsFile());
    EXPECT_EQ(keysOnDisk(), juce::StringArray { "version=2" });
}

TEST_F(Preferences, AFailedSaveKeepsTheChangesAndTheOldFile)
{
    UserPreferences::Options o = options();
    // Declared before the preferences object and so destroyed after it. The options hold a pointer
    // to this store, which must still be valid if the destructor saves.
    FaultyFileStore store;
    o.store = &store;
    UserPreferences prefs(o);
    prefs.setPrefValue("a", "1");
    ASSERT_TRUE(prefs.saveIfNeeded());
    const auto before = file.loadFileAsString();
    prefs.setPrefValue("b", "2");
    // Breaks the save at four different points in turn. After each one the old file must be
    // unchanged byte for byte and the change still pending, so no half-written state can show.
    for (const auto step : { FaultyFileStore::Step::open, FaultyFileStore::Step::byte, FaultyFileStore::Step::flush,
                             FaultyFileStore::Step::rename })
    {
        store.failAt(step, 0, 10);
        EXPECT_FALSE(prefs.saveIfNeeded());
        EXPECT_EQ(file.loadFileAsString(), before);
        EXPECT_TRUE(prefs.needsToBeSaved());
        // Assigned in place, since the preferences object keeps pointing at this same store. It
        // clears the fault for the next round and for the final save, which has to succeed.
        store = FaultyFileStore();
    }
    EXPECT_TRUE(prefs.saveIfNeeded());
    EXPECT_EQ(keysOnDisk(), (juce::StringArray { "a=1", "b=2" }));
}

TEST_F(Preferences, InMemoryPreferencesWriteNothing)
{
    // With a 10 ms delay, pumping 50 ms gives a timed save ample time to show itself if one were
    // started.
    UserPreferences::Options o = options(10);
    o.inMemory = true;
    {
        UserPreferences prefs(o);
        prefs.setPrefValue("version", "2");
        pumpMessages(50);
        EXPECT_EQ(prefs.getValue("version"), "2");
    }
    // Looks for the folder and not just the file, after the object is gone: neither the timer nor
    // the destructor may have created it.
    EXPECT_FALSE(file.getParentDirectory().exists());
}

TEST(FavouritesText, SplitsAtSemicolonsOutsideDoubleQuotes)
{
    struct Case
    {
        const char* stored;
        juce::StringArray entries;
    };
    // Quotes stay part of the entry, and one may open in the middle: a"b;c"d is a single entry.
    // Two semicolons in a row give an empty entry, but empty text gives no entries at all.
    const Case cases[] = {
        { "", {} },
        { "Zelk:A", { "Zelk:A" } },
        { "Zelk:A;;User:B", { "Zelk:A", "", "User:B" } },
        { "User:\"x;y\";Zelk:A", { "User:\"x;y\"", "Zelk:A" } },
        // One quote: everything from it to the end is one entry.
        { "Zelk:A;;User:\"Quoted;User:B", { "Zelk:A", "", "User:\"Quoted;User:B" } },
        { "User:a\"b;c\"d;e", { "User:a\"b;c\"d", "e" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FavoritesManager::split(c.stored), c.entries) << c.stored;
}

TEST_F(Preferences, FavouritesToggleAndSplitWithQuotes)
{
    UserPreferences prefs(options());
    prefs.setPrefValue("favorites", "Zelk:A;;User:\"Quoted;User:B");
    FavoritesManager favourites(&prefs);
    EXPECT_EQ(favourites.favorites, (juce::StringArray { "Zelk:A", "", "User:\"Quoted;User:B" }));

    // Toggling takes out both copies of "X", not just the first, and leaves "Y".
    favourites.favorites = { "X", "Y", "X" };
    favourites.toggleFavorite("X");
    EXPECT_EQ(favourites.favorites, juce::StringArray { "Y" });
    // "Z" is not in the list, so it is appended, and the joined text reaches the preferences at
    // once without a call to storeInPrefs.
    favourites.toggleFavorite("Z");
    EXPECT_EQ(prefs.getValue("favorites"), "Y;Z");
    // Clears the pending state, so that the check below can show that toggling an empty id changes
    // nothing.
    ASSERT_TRUE(prefs.saveIfNeeded());
    favourites.toggleFavorite("");
    EXPECT_EQ(prefs.getValue("favorites"), "Y;Z");
    EXPECT_FALSE(prefs.needsToBeSaved());
    favourites.favorites.clear();
    // An emptied list is stored as an empty value and the key stays, so "no favourites" remains
    // distinct from "never stored".
    favourites.storeInPrefs();
    EXPECT_EQ(prefs.getValue("favorites"), "");
    EXPECT_TRUE(prefs.hasPrefValue("favorites"));
}

// Builds on LibraryTest instead of Preferences, because turning old names into ids needs a library
// with presets in it.
class FavouritesMigration : public LibraryTest
{
};

TEST_F(FavouritesMigration, VersionByFavouritesTable)
{
    const char* absent = nullptr;
    // "abc" reads as 0 through getIntValue, so it belongs with the old versions that still get
    // migrated.
    const char* versions[] = { absent, "0", "1", "abc", "2", "3" };
    struct Favourites
    {
        const char* label;
        const char* stored;    // the old key, or absent
        const char* migrated;  // "favorites" when the migration runs
    };
    // The old key held bare names and the new one holds "author:name" ids found through the
    // library. Order is kept and a name without a match is dropped: the four names in "mixed"
    // become three ids.
    const Favourites favourites[] = {
        { "absent", absent, "" },
        { "factory", "Acid Bass 1", "Zelk:Acid Bass 1" },
        { "pack", "Pack Sound", "Test Pack:Pack Sound" },
        { "user", "My Own", "User:My Own" },
        { "unknown", "Nobody Has This", "" },
        { "mixed", "Acid Bass 1;Nobody;My Own;Pack Sound", "Zelk:Acid Bass 1;User:My Own;Test Pack:Pack Sound" },
    };
    userFile("My Own");
    makeLibrary({ "Acid Bass 1" });
    juce::Array<juce::XmlElement> pack;
    pack.add(*juce::parseXML(presetText("Pack Sound", "Test Pack")));
    library->setPackPresets(pack);

    for (const auto* version : versions)
        for (const auto& f : favourites)
        {
            const juce::String label = juce::String(version != nullptr ? version : "absent") + " / " + f.label;
            // A fresh in-memory store per case, so no file is involved and nothing carries over
            // from the case before.
            UserPreferences prefs(UserPreferences::Options { {}, true });
            if (version != nullptr)
                prefs.setPrefValue("version", version);
            if (f.stored != nullptr)
                prefs.setPrefValue("favourites", f.stored);
            // A marker value. If it is still there afterwards the migration left favourites alone,
            // which an empty start could not show.
            prefs.setPrefValue("favorites", "Before");
            library->userPreferences = &prefs;
            library->favorites = { "Before" };

            migrateFavourites(prefs, *library);

            const bool runs = version == nullptr || juce::String(version).getIntValue() <= 1;
            // The version is filled in when absent but not raised when present: "0" stays "0".
            // Such a store passes the version test again next time, but its old key is gone by
            // then, so its favourites are left as they are.
            EXPECT_EQ(prefs.getValue("version"), version != nullptr ? version : "2") << label;
            if (runs && f.stored != nullptr)
            {
                EXPECT_EQ(prefs.getValue("favorites"), f.migrated) << label;
                EXPECT_EQ(library->favorites.joinIntoString(";"), f.migrated) << label;
                EXPECT_FALSE(prefs.hasPrefValue("favourites")) << label;
            }
            else
            {
                EXPECT_EQ(prefs.getValue("favorites"), "Before") << label;
                EXPECT_EQ(prefs.hasPrefValue("favourites"), f.stored != nullptr) << label;
            }
            // The library must stop pointing at this round's preferences before they are destroyed
            // at the end of the loop body.
            library->userPreferences = preferences.get();
        }
}
} // namespace
} // namespace brevina::testing
