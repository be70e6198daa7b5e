/*
 * Wires a preset library to fakes that tests can steer and inspect. makeLibrary stores the given
 * names as program texts in the host, builds the library with pointers to the host, preferences,
 * store and clock, then gives the host a pointer back, so calls can run in both directions. The
 * host records what is done to it, such as state replacements and previews, while Notifications
 * gathers announced names until delivered() hands them over. Tests must call makeLibrary before
 * using the list helpers or loading a program, since both library pointers are null until then.
 */
#pragma once

// A library over a small stand-in processor: programs from texts, a live state tree, an undo
// manager; its own user preset folder and preferences file in the temporary home folder,
// a fault-injecting file store and a fixed clock.

#include "PluginPresetManager.h"
#include "PresetFile.h"
#include "support/FaultyFileStore.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <vector>

namespace juce
{
// GoogleTest finds this through argument-dependent lookup, which is why it sits in the namespace
// of StringArray. An array of a and b prints as { "a" "b" }.
inline void PrintTo(const StringArray& strings, std::ostream* os)
{
    *os << "{";
    for (const auto& s : strings)
        *os << " \"" << s << "\"";
    *os << " }";
}

// The framework's own message dispatch (Linux run loop), used to deliver posted calls.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace brevina::testing
{
// Delivers every posted message, then keeps delivering for `milliseconds`.
inline void pumpMessages(int milliseconds = 0)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        // The time is checked only after the queue has been drained, so even a wait of 0 makes one
        // full pass, including messages posted by those being delivered.
        if (juce::Time::getMillisecondCounter() >= end)
            return;
        juce::Thread::sleep(1);
    }
}

// The fixture's clock starts 1000 above this value, so a date taken from the clock can be told
// from the one in a preset text.
constexpr juce::int64 factoryDate = 1700524800000;

// The default cutoff is 0.5 here but 0.25 in userFile, so liveCutoff can show which of the two was
// loaded.
inline juce::String presetText(const juce::String& name, const juce::String& author = "Zelk",
                               const juce::String& tags = "", float cutoff = 0.5f)
{
    juce::XmlElement root("Brev");
    root.setAttribute("duophonicEnabled", "0");
    root.setAttribute("version", 6);
    root.setAttribute("name", name);
    root.setAttribute("date", juce::String(factoryDate));
    root.setAttribute("notes", "");
    root.setAttribute("author", author);
    root.setAttribute("tags", tags);
    auto* param = root.createNewChildElement("PARAM");
    param->setAttribute("id", "synth1LowPassCutoff");
    param->setAttribute("value", juce::String(cutoff));
    return PresetFile::toText(root, PresetFile::LineEnds::lf);
}

class FakeHost : public PresetLibraryHost
{
public:
    std::vector<juce::String> programs;
    juce::ValueTree live { "Brev" };
    juce::UndoManager undoManager { 30000, 30 };
    PluginPresetManager* library = nullptr;
    int replaceCount = 0;
    // Runs at the end of replaceState, when the live tree, the library and the counter are already
    // updated, so a test can act from inside a load.
    std::function<void()> duringReplace;
    bool previewing = false;
    juce::StringArray previews; // names auditioned, "stop" for null
    bool mappingFromPreset = false;
    int mappingResets = 0;

    int getNumPrograms() override { return (int) programs.size(); }

    // Parses the text anew on each call, and the caller owns the result. An index out of range or
    // text that is not valid XML gives null, and setCurrentProgram then does nothing.
    std::unique_ptr<juce::XmlElement> getProgramXML(int index) override
    {
        if (!juce::isPositiveAndBelow(index, (int) programs.size()))
            return nullptr;
        return juce::parseXML(programs[(size_t) index]);
    }

    void setCurrentProgram(int index) override
    {
        if (const auto element = getProgramXML(index))
            library->loadPresetFromXML(element.get());
    }

    juce::ValueTree getStateForSaving() override
    {
        // The copy is deep, so stripping the root's properties leaves the live tree alone. The
        // PARAM children stay in the result, while identity such as name and author is dropped.
        auto copy = live.createCopy();
        copy.removeAllProperties(nullptr);
        copy.setProperty("duophonicEnabled", false, nullptr);
        return copy;
    }

    juce::ValueTree copyCurrentState() override { return live.createCopy(); }

    void replaceState(juce::ValueTree& tree) override
    {
        // Copies into the existing tree instead of pointing the handle at another one, so other
        // handles to the live tree see the change. The nullptr keeps it out of the undo manager.
        live.copyPropertiesAndChildrenFrom(tree, nullptr);
        library->setCurrentFromState(tree);
        ++replaceCount;
        if (duringReplace)
            duringReplace();
    }

    void setLiveIdentity(const Preset& record, int version) override
    {
        // Touches just these five root properties; the parameters in the child elements stay as
        // they are.
        live.setProperty("version", version, nullptr);
        live.setProperty("name", record.name, nullptr);
        live.setProperty("notes", record.notes, nullptr);
        live.setProperty("author", record.author, nullptr);
        live.setProperty("tags", record.tagsText(), nullptr);
    }

    juce::UndoManager& getUndoManager() override { return undoManager; }

    void loadInitState() override
    {
        auto tree = juce::ValueTree::fromXml(presetText("Init", "Zelk"));
        tree.setProperty("name", "Init", nullptr);
        tree.setProperty("author", "User", nullptr);
        // Going through replaceState means that an init also raises replaceCount and runs
        // duringReplace.
        replaceState(tree);
    }

    bool loadsMappingFromPreset() override { return mappingFromPreset; }
    void initMidiMapping() override { ++mappingResets; }
    bool isPreviewing() override { return previewing; }

    void previewStateFromXML(const juce::XmlElement* element) override
    {
        previews.add(element != nullptr ? element->getStringAttribute("name") : juce::String("stop"));
    }

    juce::String liveCutoff() const
    {
        // With no matching child, JUCE returns an invalid tree whose property is void, so the
        // result is an empty string.
        return live.getChildWithProperty("id", "synth1LowPassCutoff").getProperty("value").toString();
    }
};

class Notifications : public PresetChangeListener
{
public:
    juce::StringArray names;
    void activePresetChanged(const juce::String& name) override { names.add(name); }
};

class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                   .getChildFile("library-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        folder = root.getChildFile("User Presets");
        UserPreferences::Options options;
        options.file = root.getChildFile("Brevina.prefs");
        preferences = std::make_unique<UserPreferences>(options);
    }

    void TearDown() override
    {
        // The library goes first because it was given pointers to the preferences and to
        // notifications, and the latter, declared last, would otherwise be destroyed before it.
        // Messages still queued are then delivered while the other members exist.
        library.reset();
        preferences.reset();
        pumpMessages();
        root.deleteRecursively();
    }

    // Builds the library over the programs given, with the user files present, and scans.
    PluginPresetManager& makeLibrary(std::vector<juce::String> programNames = {})
    {
        for (const auto& name : programNames)
            host.programs.push_back(presetText(name));
        PluginPresetManager::Settings settings;
        settings.userPresetDir = folder;
        settings.tempDir = root.getChildFile("tmp");
        settings.store = &store;
        settings.clock = &clock;
        library = std::make_unique<PluginPresetManager>(&host, preferences.get(), "brevinaPreset", 6, settings);
        host.library = library.get();
        // Registered before the scan, so that names announced during it are recorded too.
        library->addPresetChangeListener(&notifications);
        library->refreshPresets();
        return *library;
    }

    juce::File userFile(const juce::String& name, const juce::String& author = "User", const juce::String& tags = "",
                        float cutoff = 0.25f)
    {
        folder.createDirectory();
        // Only the file name gets the substitute; the name attribute inside stays empty. The file
        // is written directly and not through the store, so an armed fault does not affect it.
        auto file = folder.getChildFile((name.isEmpty() ? juce::String("nameless") : name) + ".brevinaPreset");
        file.replaceWithText(presetText(name, author, tags, cutoff));
        return file;
    }

    juce::StringArray listedNames() const
    {
        juce::StringArray names;
        for (const auto& p : library->getPresets())
            names.add(p.name);
        return names;
    }

    juce::StringArray filteredNames() const
    {
        juce::StringArray names;
        for (const auto& p : library->getFilteredPresets())
            names.add(p.name);
        return names;
    }

    juce::StringArray folderEntries() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
            names.add(entry.getFile().getFileName());
        names.sort(false);
        return names;
    }

    juce::StringArray delivered()
    {
        pumpMessages();
        // Copying and then clearing means that each call returns just the names recorded since the
        // last one.
        auto names = notifications.names;
        notifications.names.clear();
        return names;
    }

    juce::File root;
    juce::File folder;
    FakeHost host;
    FaultyFileStore store;
    FixedClock clock { factoryDate + 1000 };
    std::unique_ptr<UserPreferences> preferences;
    std::unique_ptr<PluginPresetManager> library;
    Notifications notifications;
};
} // namespace brevina::testing
