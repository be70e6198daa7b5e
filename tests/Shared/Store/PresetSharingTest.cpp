// Sharing and import with a recording share service and a recording launcher: nothing is
// shown, no shell ever runs.

#include "PresetSharing.h"
#include "PresetText.h"
#include "Shared/Presets/LibraryFixture.h"
#include "StoreTestSupport.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using brevina::ExportShareService;
using brevina::PresetSharing;
using brevina::ShareService;

namespace
{
// Keeps the arguments of each call and completes before returning, so a test can look at calls
// right after sharing.
class RecordingShareService : public ShareService
{
public:
    struct Call
    {
        juce::Array<juce::File> files;
        // Kept for comparing addresses and not owned.
        juce::Component* anchor;
    };
    std::vector<Call> calls;
    void shareFiles(const juce::Array<juce::File>& files, juce::Component* anchor, Completion done) override
    {
        calls.push_back({ files, anchor });
        // The completion is optional, and calling an empty std::function would throw.
        if (done)
            done({});
    }
};

class RecordingLauncher : public brevina::Launcher
{
public:
    juce::StringArray opened;
    juce::Array<juce::File> revealed;
    // The comma operator records the address first and then yields true, so callers see a launch
    // that succeeded.
    bool openAddress(const juce::String& a) override { return opened.add(a), true; }
    bool revealFolder(const juce::File& f) override { return revealed.add(f), true; }
};

// Returns just the permission bits. The zeroed struct makes a failed lstat give 0, which matches
// neither 0700 nor 0600, and a link is reported as itself and not as its target.
mode_t modeOf(const juce::File& f)
{
    struct stat info {};
    ::lstat(f.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 0777;
}

// Builds a PresetSharing on the library fixture, with the share service and the file chooser
// replaced. An import therefore runs in two steps: importPreset leaves a request here, and the
// test answers it through pendingChoice.
class Sharing : public brevina::testing::LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        makeLibrary({ "Factory" });
        // The base SetUp has to come first, since library and preferences are dereferenced here.
        // The callback supplies the editor used when a caller names no anchor.
        sharing = std::make_unique<PresetSharing>(*library, *preferences, service, [this] { return &editorStandIn; });
        // Nothing is answered here. The request is copied for inspection and the completion is
        // parked, with a later request replacing an earlier completion.
        sharing->launchChooser = [this](const PresetSharing::ChooserRequest& r, std::function<void(const juce::File&)> done) {
            requests.push_back(r);
            pendingChoice = std::move(done);
        };
    }
    void TearDown() override
    {
        // The object was built on the base fixture's library and preferences, so it goes before
        // the base is torn down.
        sharing.reset();
        LibraryTest::TearDown();
    }

    // Writes a preset file outside the library's own folder. A second call with the same name
    // replaces the text.
    juce::File outside(const juce::String& name, const juce::String& text)
    {
        // This local hides the fixture's member of the same name, which the tests use for the
        // library's folder.
        auto folder = root.getChildFile("outside");
        folder.createDirectory();
        auto f = folder.getChildFile(name);
        f.replaceWithText(text);
        return f;
    }

    RecordingShareService service;
    juce::Component editorStandIn;
    std::unique_ptr<PresetSharing> sharing;
    std::vector<PresetSharing::ChooserRequest> requests;
    std::function<void(const juce::File&)> pendingChoice;
};
} // namespace

TEST_F(Sharing, SharedStateGoesPrivatelyUnderTheSafeName)
{
    // The slash cannot be part of a file name. The shared file gets an underscore in its place,
    // while the preset itself has to keep the slash.
    library->updateCurrentPreset([](brevina::Preset& p) { p.name = "A/B"; });
    juce::Component anchor;
    ASSERT_TRUE(sharing->shareState(&anchor));
    ASSERT_EQ(service.calls.size(), 1u);
    ASSERT_EQ(service.calls[0].files.size(), 1);
    const auto file = service.calls[0].files[0];
    EXPECT_EQ(file.getFileName(), "A_B.brevinaPreset");
    EXPECT_EQ(service.calls[0].anchor, &anchor);
    EXPECT_EQ(file.getParentDirectory(), brevina::privateShareFolder());
    // The test program points this variable at a runtime folder of its own, so the expected place
    // is a subfolder of that.
    EXPECT_EQ(file.getParentDirectory(), juce::File(juce::String(std::getenv("XDG_RUNTIME_DIR"))).getChildFile("Brevina"));
    EXPECT_FALSE(file.getParentDirectory() == juce::File::getSpecialLocation(juce::File::tempDirectory));
    // Both levels are checked: the folder is open to its owner alone, and the file in it can be
    // read and written by its owner alone.
    EXPECT_EQ(modeOf(file.getParentDirectory()), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(library->getCurrentPreset().name, "A/B"); // the current preset is not changed
    // Parsing the file again shows that a whole preset was written, not just a file with the right
    // name.
    EXPECT_TRUE(brevina::PresetText::parseFile(file) != nullptr);
}

TEST_F(Sharing, AnUnnamedStateIsNamedAfterTheLocalTime)
{
    library->updateCurrentPreset([](brevina::Preset& p) { p.name = ""; });
    ASSERT_TRUE(sharing->shareState(nullptr));
    const auto name = service.calls.at(0).files[0].getFileNameWithoutExtension();
    EXPECT_TRUE(name.startsWith("BrevinaState ")) << name;
    EXPECT_TRUE(name.contains(juce::String(juce::Time::getCurrentTime().getYear()))) << name;
    // Would match if the letters of the time pattern were written out literally and not replaced
    // by the time.
    EXPECT_NE(name, "BrevinaState YmdMs");
    EXPECT_EQ(service.calls[0].anchor, &editorStandIn); // the active editor when none is given
}

TEST_F(Sharing, ThePrivateFolderRefusesLinksAndOpenModes)
{
    const auto target = root.getChildFile("elsewhere");
    target.createDirectory();
    const auto link = root.getChildFile("link");
    ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // The link leads to a proper folder and is still refused, so the check has to look at the link
    // itself and not at what it leads to.
    EXPECT_FALSE(brevina::makePrivateFolder(link));
    const auto open = root.getChildFile("open");
    // The mode of a new folder depends on the process's umask, so the next line sets 0777
    // explicitly.
    ASSERT_TRUE(open.createDirectory());
    ::chmod(open.getFullPathName().toRawUTF8(), 0777);
    EXPECT_FALSE(brevina::makePrivateFolder(open));
    EXPECT_TRUE(brevina::makePrivateFolder(root.getChildFile("fresh")));
    EXPECT_EQ(modeOf(root.getChildFile("fresh")), 0700u);

    // A runtime folder that is not usable gives way to a fresh private one.
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = before != nullptr ? before : "";
    ::setenv("XDG_RUNTIME_DIR", open.getFullPathName().toRawUTF8(), 1);
    const auto fallback = brevina::privateShareFolder();
    EXPECT_NE(fallback, juce::File());
    EXPECT_FALSE(fallback.isAChildOf(open));
    EXPECT_EQ(modeOf(fallback), 0700u);
    // With the variable still pointing at the unusable folder, a second call has to return the
    // same fallback and not create another.
    EXPECT_EQ(brevina::privateShareFolder(), fallback); // kept for the process
    ::setenv("XDG_RUNTIME_DIR", root.getChildFile("fresh").getFullPathName().toRawUTF8(), 1);
    // The variable is looked at again on each call, so a usable folder wins over the remembered
    // fallback. The folder passes because makePrivateFolder created it with 0700 above.
    EXPECT_EQ(brevina::privateShareFolder(), root.getChildFile("fresh/Brevina"));
    // Later tests in this process read the same variable. One that was unset is unset again, as an
    // empty value would not be the same state.
    if (before != nullptr)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    fallback.deleteRecursively();
}

TEST_F(Sharing, FilesThatDoNotExistAreLeftOut)
{
    const auto present = outside("Present.brevinaPreset", brevina::testing::presetText("Present"));
    const auto missing = root.getChildFile("Missing.brevinaPreset");
    // The missing file comes first, so leaving it out must not stop the ones after it.
    sharing->shareFiles({ missing, present }, nullptr);
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].files, juce::Array<juce::File>(present));
    // The root exists but is a folder, so it is left out as well. The service is still called, now
    // with an empty list, unlike for the empty input below.
    sharing->shareFiles({ missing, root }, nullptr);
    ASSERT_EQ(service.calls.size(), 2u);
    EXPECT_TRUE(service.calls[1].files.isEmpty());
    sharing->shareFiles({}, nullptr);
    EXPECT_EQ(service.calls.size(), 2u); // an empty array does nothing
}

TEST_F(Sharing, PresetsShareTheirOwnFilesOnly)
{
    // The name on disk differs from the preset's name on purpose: the file has to be found through
    // the stored path and not through the name.
    const auto own = userFile("Renamed On Disk");
    brevina::Preset withFile;
    withFile.name = "Display Name";
    withFile.file = own.getFullPathName();
    brevina::Preset gone;
    gone.name = "Gone";
    // A path is recorded, but no file was made there, so this preset adds nothing to the list.
    gone.file = folder.getChildFile("Gone.brevinaPreset").getFullPathName();
    brevina::Preset factory;
    factory.name = "Factory";
    // A factory record has an index and no file path, so there is nothing of its own to share.
    factory.index = 0;
    userFile("Factory"); // a user file named like the record is not the record's file

    sharing->sharePresets({ withFile, gone, factory }, nullptr);
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].files, juce::Array<juce::File>(own));

    // Here an empty list does reach the service, whereas shareFiles returns without a call when it
    // is given one.
    sharing->sharePresets({}, nullptr);
    ASSERT_EQ(service.calls.size(), 2u); // still called, with no files
    EXPECT_TRUE(service.calls[1].files.isEmpty());
}

TEST_F(Sharing, ImportAppliesTheFileAsAUserPresetAndRemembersItsFolder)
{
    const auto file = outside("Imported.brevinaPreset", brevina::testing::presetText("Imported Sound", "Someone", "Dark;Wide", 0.75f));
    // This only asks for a file. Nothing is loaded until pendingChoice is called below.
    sharing->importPreset();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Please select the preset you want to import...");
    EXPECT_EQ(requests[0].pattern, "*.brevinaPreset");
    // No folder has been remembered yet, so the chooser starts in the home folder.
    EXPECT_EQ(requests[0].startFolder, juce::File::getSpecialLocation(juce::File::userHomeDirectory));
    EXPECT_EQ(requests[0].parent, &editorStandIn);

    pendingChoice(file);
    EXPECT_EQ(host.liveCutoff(), "0.75");
    const auto current = library->getCurrentPreset();
    EXPECT_EQ(current.name, "Imported Sound");
    // The file says Someone and carries two tags. The import keeps its name and sound but replaces
    // the author and drops the tags.
    EXPECT_EQ(current.author, "User");
    EXPECT_TRUE(current.tagsText().isEmpty());
    // With no path and index -1 the preset belongs to neither a user file nor a factory slot, so
    // its id is built from the name.
    EXPECT_TRUE(current.file.isEmpty());
    EXPECT_EQ(current.index, -1);
    EXPECT_EQ(current.uniqueId, "User:Imported Sound");
    const auto told = delivered();
    ASSERT_FALSE(told.isEmpty()); // the load's notification, then the import's
    EXPECT_EQ(told[told.size() - 1], "Imported Sound");
    // The whole import has to be a single undo step, although it also changes the preset's details
    // after loading.
    EXPECT_EQ(host.undoManager.getUndoDescriptions().size(), 1);
    EXPECT_FALSE(folder.getChildFile("Imported.brevinaPreset").exists()); // not copied in

    // The next import starts there, also after a restart (a new preferences object).
    ASSERT_TRUE(preferences->saveIfNeeded());
    // The first object is released before a second one is built on the same library.
    sharing.reset();
    brevina::UserPreferences::Options options;
    // The second preferences object reads the same file, so it sees just what was saved to disk
    // above.
    options.file = preferences->getFile();
    auto reopened = std::make_unique<brevina::UserPreferences>(options);
    PresetSharing again(*library, *reopened, service);
    // The completion is dropped because only the start folder of the request matters here.
    again.launchChooser = [this](const PresetSharing::ChooserRequest& r, std::function<void(const juce::File&)>) { requests.push_back(r); };
    again.importPreset();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].startFolder, file.getParentDirectory());
}

TEST_F(Sharing, AFileThatIsNoPresetChangesNothingButItsFolderIsRemembered)
{
    const auto before = host.liveCutoff();
    const auto name = library->getCurrentPreset().name;
    // Three kinds of refusal: an empty file, text that is not XML, and a document that declares
    // its own entity.
    for (const auto& text : { juce::String(), juce::String("not xml"), juce::String("<!DOCTYPE x [<!ENTITY a \"b\">]><Brev/>") })
    {
        // Each pass rewrites the same file, so the folder to be remembered stays the same.
        const auto file = outside("Broken.brevinaPreset", text);
        EXPECT_FALSE(sharing->importChosenFile(file));
        EXPECT_EQ(host.liveCutoff(), before);
        EXPECT_EQ(library->getCurrentPreset().name, name);
        // The folder is remembered even though the import failed, so the next chooser opens where
        // the user last looked.
        EXPECT_EQ(preferences->getValue("lastImportDirectory"), file.getParentDirectory().getFullPathName());
    }
    // Cancelling changes nothing.
    preferences->setPrefValue("lastImportDirectory", "/kept");
    // An empty File stands for a cancelled chooser. It must not overwrite the remembered folder,
    // which is set to a marker value first.
    EXPECT_FALSE(sharing->importChosenFile(juce::File()));
    EXPECT_EQ(preferences->getValue("lastImportDirectory"), "/kept");
    // Counts over the whole test: neither the three refused files nor the cancelled choice may
    // leave an undo step.
    EXPECT_EQ(host.undoManager.getUndoDescriptions().size(), 0);
}

TEST_F(Sharing, APipeChosenForImportIsRefusedWithoutWaiting)
{
    const auto before = host.liveCutoff();
    const auto pipe = root.getChildFile("outside/Pipe.brevinaPreset");
    ASSERT_TRUE(pipe.getParentDirectory().createDirectory());
    // Opening a named pipe for reading normally blocks until somebody opens it for writing, so a
    // plain read would hang the import.
    ASSERT_TRUE(brevina::testing::makeFifo(pipe.getFullPathName().toStdString()));
    // Starts as true, so the check below passes only if the import really ran and returned false.
    bool imported = true;
    ::testing::internal::CaptureStderr();
    brevina::testing::finishesWithin(brevina::testing::fifoLimit, "import of a pipe",
                                     [&] { imported = sharing->importChosenFile(pipe); },
                                     { pipe.getFullPathName().toStdString() });
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(imported);
    EXPECT_EQ(host.liveCutoff(), before);
    // The message has to name the full path, so a user can tell which file was refused.
    EXPECT_NE(err.find(pipe.getFullPathName().toStdString() + " refused: is a named pipe"), std::string::npos) << err;
}

TEST(ExportShare, APipeAmongTheFilesFailsAloneWithoutWaiting)
{
    // This test has no fixture, so it makes its own folder. The random suffix keeps it apart from
    // leftovers of earlier runs.
    const auto base = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                          .getChildFile("export-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    const auto target = base.getChildFile("target");
    ASSERT_TRUE(target.createDirectory());
    const auto a = base.getChildFile("Bass.brevinaPreset");
    ASSERT_TRUE(a.replaceWithText("bass"));
    const auto pipe = base.getChildFile("Pipe.brevinaPreset");
    ASSERT_TRUE(brevina::testing::makeFifo(pipe.getFullPathName().toStdString()));

    ShareService::Result result;
    ::testing::internal::CaptureStderr();
    // The pipe is listed before the ordinary file, so an export that stalled or gave up at the
    // pipe would never copy the second one.
    brevina::testing::finishesWithin(brevina::testing::fifoLimit, "export of a pipe",
                                     [&] { result = ExportShareService::exportTo(target, { pipe, a }); },
                                     { pipe.getFullPathName().toStdString() });
    const auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.failed, juce::Array<juce::File>(pipe));
    ASSERT_EQ(result.copied.size(), 1);
    EXPECT_EQ(result.copied[0].loadFileAsString(), "bass");
    // A refused source must not leave an empty file of its name in the target.
    EXPECT_FALSE(target.getChildFile("Pipe.brevinaPreset").exists());
    EXPECT_NE(err.find(pipe.getFullPathName().toStdString() + " refused: is a named pipe"), std::string::npos) << err;
    base.deleteRecursively();
}

TEST(ExportShare, FilesAreCopiedBesideSameNamedOnesAndTheFolderShownWithoutAShell)
{
    const auto base = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                          .getChildFile("export-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    const auto sources = base.getChildFile("sources");
    const auto target = base.getChildFile("target");
    sources.createDirectory();
    target.createDirectory();
    const auto a = sources.getChildFile("Bass.brevinaPreset");
    const auto b = sources.getChildFile("Lead.brevinaPreset");
    a.replaceWithText("new bass");
    b.replaceWithText("lead");
    target.getChildFile("Bass.brevinaPreset").replaceWithText("old bass");
    // With the plain name and number 2 both taken, the first free name for the new file is number
    // 3.
    target.getChildFile("Bass (2).brevinaPreset").replaceWithText("older bass");

    RecordingLauncher launcher;
    juce::String askedTitle;
    // The chooser answers before it returns, so the copying and the completion are over when
    // shareFiles comes back.
    ExportShareService service(
        [&](const juce::String& title, std::function<void(const juce::File&)> chosen) {
            askedTitle = title;
            chosen(target);
        },
        &launcher);

    ShareService::Result result;
    int completions = 0;
    // The missing file sits between two good ones, which shows that a failure neither ends the run
    // nor changes the order of the copies.
    service.shareFiles({ a, sources.getChildFile("Missing.brevinaPreset"), b }, nullptr, [&](const ShareService::Result& r) {
        result = r;
        ++completions;
    });
    EXPECT_EQ(completions, 1);
    // The title is held as UTF-8 bytes, so it has to be decoded as such before it is compared.
    EXPECT_EQ(askedTitle, juce::String(juce::CharPointer_UTF8(ExportShareService::chooserTitle)));
    ASSERT_EQ(result.copied.size(), 2);
    EXPECT_EQ(result.copied[0].getFileName(), "Bass (3).brevinaPreset");
    EXPECT_EQ(result.copied[1].getFileName(), "Lead.brevinaPreset");
    EXPECT_EQ(result.failed, juce::Array<juce::File>(sources.getChildFile("Missing.brevinaPreset")));
    EXPECT_EQ(target.getChildFile("Bass.brevinaPreset").loadFileAsString(), "old bass");
    EXPECT_EQ(target.getChildFile("Bass (2).brevinaPreset").loadFileAsString(), "older bass");
    EXPECT_EQ(target.getChildFile("Bass (3).brevinaPreset").loadFileAsString(), "new bass");
    // The folder is shown once for the whole export, not once for each copied file.
    EXPECT_EQ(launcher.revealed, juce::Array<juce::File>(target));
    EXPECT_TRUE(launcher.opened.isEmpty());

    // A link in the way is never written through.
    const auto victim = base.getChildFile("victim");
    victim.replaceWithText("untouched");
    // Lead already exists from the first export, so number 2 is the next name to try. The link
    // occupies it and leads to a file outside the target.
    ASSERT_EQ(::symlink(victim.getFullPathName().toRawUTF8(), target.getChildFile("Lead (2).brevinaPreset").getFullPathName().toRawUTF8()), 0);
    const auto again = ExportShareService::exportTo(target, { b });
    ASSERT_EQ(again.copied.size(), 1);
    // The link counts as a taken name, so the copy moves on to number 3 and the file behind the
    // link keeps its text.
    EXPECT_EQ(again.copied[0].getFileName(), "Lead (3).brevinaPreset");
    EXPECT_EQ(victim.loadFileAsString(), "untouched");

    // Cancelled: nothing copied, nothing shown; an empty list asks nothing.
    ExportShareService cancelling([](const juce::String&, std::function<void(const juce::File&)> chosen) { chosen({}); }, &launcher);
    cancelling.shareFiles({ a }, nullptr, [&](const ShareService::Result& r) { result = r; });
    EXPECT_TRUE(result.cancelled);
    // Still the one from the first export: neither the direct exportTo call nor the cancelled one
    // shows a folder.
    EXPECT_EQ(launcher.revealed.size(), 1);
    bool asked = false;
    ExportShareService never([&](const juce::String&, std::function<void(const juce::File&)>) { asked = true; }, &launcher);
    never.shareFiles({}, nullptr, [&](const ShareService::Result& r) { result = r; });
    EXPECT_FALSE(asked);
    base.deleteRecursively();
}
