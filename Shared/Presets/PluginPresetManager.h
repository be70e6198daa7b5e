#pragma once

#include "Clock.h"
#include "FavoritesManager.h"
#include "FileStore.h"
#include "Preset.h"
#include "PresetLibraryHost.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace brevina
{
class PresetChangeListener
{
public:
    virtual ~PresetChangeListener() = default;
    virtual void activePresetChanged(const juce::String& name) = 0;
};

class PresetModifyListener
{
public:
    virtual ~PresetModifyListener() = default;
    virtual void activePresetModified(const juce::String& name) = 0;
};

class PresetModifyListeners : public juce::ListenerList<PresetModifyListener>
{
public:
    // Tells every listener now, on the calling thread, last registered first.
    void broadcast(const juce::String& name);
};

// Orders of the filtered list; any other value keeps the full list's name order.
enum PresetSortMode
{
    nameAscending = 1,
    nameDescending = 2,
    tagsAscending = 3,
    tagsDescending = 4,
    authorAscending = 5,
    authorDescending = 6
};

// The preset library of one plug-in instance: the full list (factory programs, pack presets,
// user files), the current preset, the filtered list, undoable loads and the user files.
//
// Threads: everything runs on the message thread except loadPresetFromXML, which the host
// reaches from its own thread (state restore, program change); that road touches only the
// host's state and undo manager, the current record (copied in and out under its own lock)
// and posts its notification. Notifications are always posted to the message thread, carry
// the name taken when posted and do nothing once the library is gone.
class PluginPresetManager : public FavoritesManager
{
public:
    // Where the library keeps its files and how it reaches them; tests pass their own.
    struct Settings
    {
        juce::File userPresetDir;
        juce::File tempDir;
        FileStore* store = nullptr;  // null: the local file system
        const Clock* clock = nullptr; // null: the system clock
        bool createFolders = true;

        // The product's folders; inside the build helper no folder is made.
        static Settings forThisUser();
    };

    PluginPresetManager(PresetLibraryHost* host, UserPreferences* preferences, const juce::String& extension,
                        int formatVersion, Settings settings = Settings::forThisUser());
    ~PluginPresetManager();

    PluginPresetManager(const PluginPresetManager&) = delete;
    PluginPresetManager& operator=(const PluginPresetManager&) = delete;

    // ---- the full list
    void refreshPresets();
    // Position of the first record with exactly this name (with the flag, factory and pack
    // records only); -1 for an empty name or none.
    int findPreset(const juce::String& name, bool factoryAndPackOnly) const;
    int findPreset(const juce::String& uniqueId) const;
    int findFilteredPreset(const juce::String& uniqueId) const;
    juce::Array<Preset> getPresets() const;
    Preset getPresetAt(int position) const;
    // Publishes pack presets (root elements) and rescans.
    void setPackPresets(const juce::Array<juce::XmlElement>& elements);

    // ---- the current preset (copied in and out under a lock: host loads write it too)
    Preset getCurrentPreset() const;
    void setCurrentPreset(const Preset& preset);
    void updateCurrentPreset(const std::function<void(Preset&)>& change);
    // What a state replacement writes: name, date, notes, author, tags of the tree; no
    // file; recomputed uniqueId; the index stays.
    void setCurrentFromState(const juce::ValueTree& tree);

    // ---- notifications
    void notifyPresetChangeListeners();
    void addPresetChangeListener(PresetChangeListener* listener) { presetChangeListeners.add(listener); }
    void removePresetChangeListener(PresetChangeListener* listener) { presetChangeListeners.remove(listener); }

    // ---- preset files
    // Writes the current sound with the record's metadata (date now, author "User", file the
    // target) atomically. Only when the file was written: the list is rescanned, with the
    // flag the record becomes current and the live state takes its identity, and the change
    // is notified. False, with nothing changed, otherwise.
    bool saveStateAsPresetFile(const juce::File& file, const Preset& record, bool makeCurrent);
    static Preset getPresetFromXmlData(const juce::String& xmlText);

    // ---- loading
    // One undo transaction "loadPrest <old> -> <new>"; the undo manager's answer (false for
    // null, or while it is undoing or redoing).
    bool loadPresetFromXML(const juce::XmlElement* element);
    // Text from outside: through the XML intake, then loadPresetFromXML.
    bool loadPresetData(const juce::String& text);
    void loadInit();
    // Loads the listed record and makes it current; a choice that loads nothing rescans,
    // keeps the current preset and returns false.
    bool setCurrentFilteredPreset(int position);
    bool loadNextPreset();
    bool loadPreviousPreset();
    // Audition of a record of the full list; a negative position stops it.
    void previewPreset(int position);

    // ---- filtering and sorting (message thread)
    void refreshFilteredPresets();
    juce::Array<Preset> getFilteredPresets();

    // ---- user files
    // The file of a name directly in the user preset folder, or an invalid File for a name
    // refused as a file name (empty, blank, leading "."). "/" and control characters become
    // "_"; the name part is cut to at most 200 UTF-8 bytes.
    juce::File getPresetFile(const juce::String& name) const;
    bool presetFileExists(const juce::String& name) const;
    bool saveCurrentPreset();
    bool saveCurrentPresetAs(const juce::String& name);
    bool performPresetFileRename(const juce::String& oldName, const juce::String& newName);
    bool deleteCurrentPreset();

    // Whether a path is a preset file directly in the user preset folder.
    bool isUserPresetFile(const juce::File& file) const;
    // The file of a user record: its own file when that lies in the user folder, else the
    // file of its name. Save, rename, delete and share all find a preset's file this way.
    juce::File userFileOf(const Preset& preset) const;

    // ---- tags (message thread)
    // Whether a text may be a tag: not empty after trimming, no ";" (tags are stored joined
    // by it) and no control character.
    static bool isValidTag(const juce::String& tag);
    // Adds the trimmed tag to the current preset (natural order) and to allTags. Refused
    // (false, nothing changed): an invalid tag, one the preset has, or a fourth tag.
    bool addTagToCurrentPreset(const juce::String& tag);
    static constexpr int maxTagsPerPreset = 3;

    const int formatVersion;
    PresetModifyListeners presetModifyListeners;
    const juce::File userPresetDir;
    const juce::File tempDir;
    juce::StringArray allTags;
    juce::StringArray allAuthors;
    const juce::String extension;

    // Filter members, written by the librarian.
    juce::String searchText;
    bool userOnly = false;
    bool favoritesOnly = false;
    juce::StringArray selectedTags;
    juce::StringArray selectedAuthors;
    int sortMode = nameAscending;

    juce::Array<juce::XmlElement> packPresets;
    juce::String lastImportDirectory;

private:
    class PresetChangeAction;

    bool writePresetFile(const juce::File& file, Preset& working);
    void makeWrittenCurrent(const Preset& working);
    int numPrograms() const;

    PresetLibraryHost* host;
    FileStore& store;
    const Clock& clock;
    juce::ListenerList<PresetChangeListener> presetChangeListeners;

    mutable juce::CriticalSection currentLock;
    Preset currentPreset;

    mutable juce::ReadWriteLock presetsLock;
    juce::Array<Preset> presets;
    juce::Array<Preset> filteredPresets;

    // Posted notifications hold it weakly and deliver only while it lives.
    std::shared_ptr<PluginPresetManager*> alive;
};
} // namespace brevina
