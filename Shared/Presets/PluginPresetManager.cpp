/*
 * Builds one sorted list of presets from the host's programs, the pack elements and the user's
 * files, derives a filtered view from it, and loads, saves, renames and deletes through the host
 * and the file store. A preset's index tells its source: below the program count a program, from
 * there on a pack preset, -1 a user file. XML loads go through the undo manager, while file
 * changes reach the disk first and the list is rebuilt after. Where presetsLock and currentLock
 * are both held, presetsLock is taken first.
 */
#include "PluginPresetManager.h"

#include "PresetFile.h"
#include "PresetText.h"
#include "StateIntake.h"
#include "UserFolders.h"

namespace brevina
{
// Runs the listeners at once on the calling thread, unlike notifyPresetChangeListeners, which
// posts to the message thread.
void PresetModifyListeners::broadcast(const juce::String& name)
{
    call([&name](PresetModifyListener& l) { l.activePresetModified(name); });
}

PluginPresetManager::Settings PluginPresetManager::Settings::forThisUser()
{
    Settings settings;
    settings.userPresetDir = UserFolders::userPresetFolder();
    settings.tempDir = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // When this is false the constructor makes neither the preset folder nor the temporary one.
    settings.createFolders = !UserFolders::isBuildHelper();
    return settings;
}

// One preset load as an undo step: perform installs the new state, undo the old one; each
// notifies the library's listeners.
class PluginPresetManager::PresetChangeAction final : public juce::UndoableAction
{
public:
    PresetChangeAction(PresetLibraryHost* h, PluginPresetManager* l, juce::ValueTree newTree, juce::ValueTree oldTree)
        : host(h), library(l), newState(std::move(newTree)), oldState(std::move(oldTree))
    {
    }

    bool perform() override { return install(newState); }
    bool undo() override { return install(oldState); }

private:
    // A redo is perform run again, so listeners hear of the load, its undo and its redo alike.
    bool install(const juce::ValueTree& state)
    {
        // The replacement takes properties out of the tree it gets: keep ours for redo.
        auto copy = state.createCopy();
        host->replaceState(copy);
        library->notifyPresetChangeListeners();
        return true;
    }

    // Plain pointers: host and library must outlive every undo step that still holds this action.
    PresetLibraryHost* host;
    PluginPresetManager* library;
    juce::ValueTree newState;
    juce::ValueTree oldState;
};

// The base class reads the favourites before any member here is set up. A null store or clock in
// the settings selects the local file system or the system clock; a store passed in must outlive
// the manager.
PluginPresetManager::PluginPresetManager(PresetLibraryHost* h, UserPreferences* preferences,
                                         const juce::String& ext, int version, Settings settings)
    : FavoritesManager(preferences), formatVersion(version), userPresetDir(settings.userPresetDir),
      tempDir(settings.tempDir), extension(ext), host(h),
      store(settings.store != nullptr ? *settings.store : FileStore::local()),
      clock(settings.clock != nullptr ? *settings.clock : Clock::system()),
      alive(std::make_shared<PluginPresetManager*>(this))
{
    if (settings.createFolders)
    {
        userPresetDir.createDirectory();
        tempDir.createDirectory();
    }
}

PluginPresetManager::~PluginPresetManager()
{
    // From here weak.lock() in a queued notification gives null, so the callback does nothing
    // instead of reaching into a destroyed object.
    alive.reset();
}

int PluginPresetManager::numPrograms() const
{
    return host != nullptr ? host->getNumPrograms() : 0;
}

// ---------------------------------------------------------------- the full list

void PluginPresetManager::refreshPresets()
{
    // The write lock is held for the whole rebuild, so a reader on another thread never sees a
    // half-filled list. It is re-entrant: deleteCurrentPreset calls in while holding it, and
    // refreshFilteredPresets takes the read lock inside it.
    const juce::ScopedWriteLock sl(presetsLock);
    presets.clearQuick();
    allTags.clearQuick();
    allAuthors.clearQuick();

    const int n = numPrograms();
    for (int i = 0; i < n; ++i)
    {
        const auto element = host->getProgramXML(i);
        // A program without XML is left out but keeps its number, so a list position must not be
        // used as a program index.
        if (element == nullptr)
            continue;
        // The path and index come from where the preset was found, not from its text, and the id
        // is refreshed after both are set.
        auto preset = PresetFile::readMetadata(*element);
        preset.file = {};
        preset.index = i;
        preset.updateUniqueId();
        presets.add(preset);
    }

    for (int k = 0; k < packPresets.size(); ++k)
    {
        auto preset = PresetFile::readMetadata(packPresets.getReference(k));
        preset.file = {};
        // With 201 programs the third pack preset (k = 2) gets index 203; setCurrentFilteredPreset
        // takes the 201 off again to find it.
        preset.index = n + k;
        preset.updateUniqueId();
        presets.add(preset);
    }

    if (userPresetDir.isDirectory())
    {
        // Subfolders are not searched. Skipping hidden files also keeps out the writer's temporary
        // files, whose names start with a dot.
        for (const auto& entry : juce::RangedDirectoryIterator(userPresetDir, false, "*." + extension,
                                                                juce::File::findFiles | juce::File::ignoreHiddenFiles))
        {
            const auto element = PresetText::parseFile(entry.getFile());
            if (element == nullptr)
                continue;
            auto preset = PresetFile::readMetadata(*element);
            preset.file = entry.getFile().getFullPathName();
            preset.index = -1;
            preset.updateUniqueId();
            presets.add(preset);
        }
    }

    if (presets.size() >= 2)
    {
        Preset::Comparator order;
        presets.sort(order);
    }

    for (const auto& preset : presets)
    {
        // Gathered from the full list rather than the filtered one, so choosing a tag does not
        // shrink the choice. The comparison is case-sensitive: "Pad" and "pad" are both kept.
        for (const auto& tag : preset.tags)
            if (tag.isNotEmpty() && !allTags.contains(tag))
                allTags.add(tag);
        if (preset.author.isNotEmpty() && !allAuthors.contains(preset.author))
            allAuthors.add(preset.author);
    }
    allTags.sortNatural();
    allAuthors.sortNatural();

    // The filtered view holds copies, so it would go on showing the old entries if it were not
    // rebuilt too.
    refreshFilteredPresets();
}

// Names need not be unique: the first match in sort order wins. The flag passes over user files,
// whose index is -1.
int PluginPresetManager::findPreset(const juce::String& name, bool factoryAndPackOnly) const
{
    if (name.isEmpty())
        return -1;
    const juce::ScopedReadLock sl(presetsLock);
    for (int i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets.getReference(i);
        if (preset.name == name && (!factoryAndPackOnly || preset.index >= 0))
            return i;
    }
    return -1;
}

// The position is good only until the next refreshPresets; to remember a preset for longer, keep
// its id.
int PluginPresetManager::findPreset(const juce::String& uniqueId) const
{
    const juce::ScopedReadLock sl(presetsLock);
    for (int i = 0; i < presets.size(); ++i)
        if (presets.getReference(i).uniqueId == uniqueId)
            return i;
    return -1;
}

// Searches the view as last filtered: a preset that the filters hide gives -1 although the full
// list has it.
int PluginPresetManager::findFilteredPreset(const juce::String& uniqueId) const
{
    const juce::ScopedReadLock sl(presetsLock);
    for (int i = 0; i < filteredPresets.size(); ++i)
        if (filteredPresets.getReference(i).uniqueId == uniqueId)
            return i;
    return -1;
}

// The copy is made under the lock, so the caller can walk it while another thread rebuilds the
// list.
juce::Array<Preset> PluginPresetManager::getPresets() const
{
    const juce::ScopedReadLock sl(presetsLock);
    return presets;
}

Preset PluginPresetManager::getPresetAt(int position) const
{
    const juce::ScopedReadLock sl(presetsLock);
    return juce::isPositiveAndBelow(position, presets.size()) ? presets.getReference(position) : Preset();
}

void PluginPresetManager::setPackPresets(const juce::Array<juce::XmlElement>& elements)
{
    {
        // Pack indexes are the program count plus the position in this array, so a new array
        // changes what the listed indexes mean and the list has to be rebuilt.
        const juce::ScopedWriteLock sl(presetsLock);
        packPresets = elements;
    }
    refreshPresets();
}

// ---------------------------------------------------------------- current preset

Preset PluginPresetManager::getCurrentPreset() const
{
    const juce::ScopedLock sl(currentLock);
    return currentPreset;
}

void PluginPresetManager::setCurrentPreset(const Preset& preset)
{
    const juce::ScopedLock sl(currentLock);
    currentPreset = preset;
}

// The callback runs with currentLock held and must not take presetsLock: deleteCurrentPreset holds
// that one while it asks for currentLock, and the opposite order could deadlock.
void PluginPresetManager::updateCurrentPreset(const std::function<void(Preset&)>& change)
{
    const juce::ScopedLock sl(currentLock);
    change(currentPreset);
}

// Missing properties read as empty text and a missing date as 0. The path is cleared, so a later
// save finds its file by name through userFileOf.
void PluginPresetManager::setCurrentFromState(const juce::ValueTree& tree)
{
    auto name = tree.getProperty("name").toString();
    auto notes = tree.getProperty("notes").toString();
    auto author = tree.getProperty("author").toString();
    auto tags = PresetFile::splitTags(tree.getProperty("tags").toString());
    // Going through text gives the same value whether the property is a number or the string that
    // XML leaves.
    const auto date = tree.getProperty("date").toString().getLargeIntValue();
    updateCurrentPreset([&](Preset& p) {
        p.name = std::move(name);
        p.date = date;
        p.notes = std::move(notes);
        p.author = std::move(author);
        p.tags = std::move(tags);
        p.file = {};
        p.updateUniqueId();
    });
}

// ---------------------------------------------------------------- notifications

void PluginPresetManager::notifyPresetChangeListeners()
{
    // The name is taken now and not when the message runs, so two quick loads queue two calls,
    // each with its own name.
    auto name = getCurrentPreset().name;
    if (name.isEmpty())
        name = "No Name";
    std::weak_ptr<PluginPresetManager*> weak = alive;
    juce::MessageManager::callAsync([weak, name] {
        if (const auto library = weak.lock())
            (*library)->presetChangeListeners.call([&name](PresetChangeListener& l) { l.activePresetChanged(name); });
    });
}

// ---------------------------------------------------------------- preset files

Preset PluginPresetManager::getPresetFromXmlData(const juce::String& xmlText)
{
    return PresetFile::readMetadata(xmlText);
}

// Fills in date, author and path in `working`, so that the caller's record matches the text
// written. They change even when the write fails, which is why callers pass a copy. An empty File,
// the result of getPresetFile for an unusable name, is refused.
bool PluginPresetManager::writePresetFile(const juce::File& file, Preset& working)
{
    if (file == juce::File() || file.isDirectory() || host == nullptr)
        return false;
    const auto state = host->getStateForSaving();
    working.date = clock.nowMilliseconds();
    working.author = "User";
    working.file = file.getFullPathName();
    const auto tree = PresetFile::makeTree(state, working, formatVersion);
    return PresetFile::write(store, file, PresetFile::toText(tree, PresetFile::LineEnds::crLf));
}

// Called only after a successful write, so a failed save leaves the current preset alone.
// writePresetFile has already refused a null host by then.
void PluginPresetManager::makeWrittenCurrent(const Preset& working)
{
    setCurrentPreset(working);
    host->setLiveIdentity(working, formatVersion);
}

bool PluginPresetManager::saveStateAsPresetFile(const juce::File& file, const Preset& record, bool makeCurrent)
{
    Preset working = record;
    if (!writePresetFile(file, working))
        return false;
    // Rebuilt before the notification is posted, so a listener that looks the preset up finds the
    // new file.
    refreshPresets();
    if (makeCurrent)
        makeWrittenCurrent(working);
    notifyPresetChangeListeners();
    return true;
}

// ---------------------------------------------------------------- loading

bool PluginPresetManager::loadPresetFromXML(const juce::XmlElement* element)
{
    if (element == nullptr || host == nullptr)
        return false;
    auto& undoManager = host->getUndoManager();
    // The undo manager refuses actions while it undoes or redoes: say so.
    if (undoManager.isPerformingUndoRedo())
        return false;

    // The round trip through XML gives a detached copy in the same form as a loaded preset, so
    // later edits of the live state do not reach what undo will install.
    const auto flushed = host->copyCurrentState();
    juce::ValueTree oldState;
    if (const auto oldXml = flushed.createXml())
        oldState = juce::ValueTree::fromXml(*oldXml);
    auto newState = juce::ValueTree::fromXml(*element);

    const auto transactionName = "loadPrest " + oldState.getProperty("name").toString() + " -> "
                                 + newState.getProperty("name").toString();
    // A fresh transaction keeps edits made before the load out of this step, so undoing the load
    // does not take them back too.
    undoManager.beginNewTransaction();
    // The undo manager owns the action from here and runs its perform at once.
    const bool performed = undoManager.perform(new PresetChangeAction(host, this, newState, oldState));
    // Named only now because the transaction comes into being with its first action.
    if (performed)
        undoManager.setCurrentTransactionName(transactionName);
    return performed;
}

bool PluginPresetManager::loadPresetData(const juce::String& text)
{
    if (text.isEmpty())
        return false;
    const auto element = PresetText::parse(text, "preset text");
    return element != nullptr && loadPresetFromXML(element.get());
}

void PluginPresetManager::loadInit()
{
    if (host == nullptr)
        return;
    host->loadInitState();
    if (host->loadsMappingFromPreset())
        host->initMidiMapping();
    const auto now = clock.nowMilliseconds();
    // Clearing the id and index cuts the tie to the list entry loaded before, so isFavorite no
    // longer answers for that entry.
    updateCurrentPreset([now](Preset& p) {
        p.date = now;
        p.uniqueId = {};
        p.index = -1;
    });
    notifyPresetChangeListeners();
}

bool PluginPresetManager::setCurrentFilteredPreset(int position)
{
    // The entry is copied and the lock released before anything loads, so the host is not called
    // with the list locked by this method.
    Preset chosen;
    {
        const juce::ScopedReadLock sl(presetsLock);
        if (!juce::isPositiveAndBelow(position, filteredPresets.size()))
            return false;
        chosen = filteredPresets.getReference(position);
    }
    if (chosen.name.isEmpty() || host == nullptr)
        return false;

    // With 201 programs and 3 pack presets, indexes 0 to 200 are host programs, 201 to 203 are
    // pack elements 0 to 2, and -1 leads to the file.
    const int n = numPrograms();
    bool loaded = false;
    if (chosen.index >= 0 && chosen.index < n)
    {
        host->setCurrentProgram(chosen.index);
        loaded = true;
    }
    else if (chosen.index >= n)
    {
        std::unique_ptr<juce::XmlElement> element;
        {
            const juce::ScopedReadLock sl(presetsLock);
            const int k = chosen.index - n;
            // Checked again because the packs may have been replaced since the entry was copied.
            if (juce::isPositiveAndBelow(k, packPresets.size()))
                element = std::make_unique<juce::XmlElement>(packPresets.getReference(k));
        }
        loaded = element != nullptr && loadPresetFromXML(element.get());
    }
    else if (chosen.file.isNotEmpty())
    {
        const juce::File file(chosen.file);
        if (file.existsAsFile())
            if (const auto element = PresetText::parseFile(file))
                loaded = loadPresetFromXML(element.get());
    }

    // The list may no longer match what is there, for example when a file was deleted outside the
    // program, so it is rebuilt. Row positions a caller holds may be stale after this.
    if (!loaded)
    {
        refreshPresets();
        return false;
    }
    setCurrentPreset(chosen);
    notifyPresetChangeListeners();
    return true;
}

bool PluginPresetManager::loadNextPreset()
{
    // A preset outside the view gives -1, so p + 1 is the first row. With 5 rows, row 4 leads to
    // 5, which is not below 5, and wraps to 0. In an empty view row 0 is refused and the result is
    // false.
    const int p = findFilteredPreset(getCurrentPreset().uniqueId);
    int size;
    {
        const juce::ScopedReadLock sl(presetsLock);
        size = filteredPresets.size();
    }
    const bool loaded = setCurrentFilteredPreset(p + 1 < size ? p + 1 : 0);
    if (host != nullptr && host->isPreviewing())
    {
        // previewPreset counts in the full list, so the id is looked up there; a filtered row
        // number could name another preset.
        const auto id = getCurrentPreset().uniqueId;
        if (id.isEmpty())
            host->previewStateFromXML(nullptr);
        else
            previewPreset(findPreset(id));
    }
    return loaded;
}

bool PluginPresetManager::loadPreviousPreset()
{
    int p = findFilteredPreset(getCurrentPreset().uniqueId);
    // The first row and a preset outside the view both wrap to the end: with 5 rows p becomes 5
    // and row 4 is loaded. An empty view asks for row -1, which is refused.
    if (p <= 0)
    {
        const juce::ScopedReadLock sl(presetsLock);
        p = filteredPresets.size();
    }
    const bool loaded = setCurrentFilteredPreset(p - 1);
    if (host != nullptr && host->isPreviewing())
    {
        const auto id = getCurrentPreset().uniqueId;
        if (id.isEmpty())
            host->previewStateFromXML(nullptr);
        else
            previewPreset(findPreset(id));
    }
    return loaded;
}

// Finds the XML by index as setCurrentFilteredPreset does, but records no undo step and leaves the
// current preset as it is. The host gets null when the position is out of range or the file is
// gone.
void PluginPresetManager::previewPreset(int position)
{
    if (host == nullptr)
        return;
    if (position < 0)
    {
        host->previewStateFromXML(nullptr);
        return;
    }
    const juce::ScopedReadLock sl(presetsLock);
    const Preset preset = juce::isPositiveAndBelow(position, presets.size()) ? presets.getReference(position) : Preset();
    std::unique_ptr<juce::XmlElement> element;
    const int n = numPrograms();
    if (juce::isPositiveAndBelow(position, presets.size()))
    {
        if (preset.index < 0)
        {
            const juce::File file(preset.file);
            if (preset.file.isNotEmpty() && file.existsAsFile())
                element = PresetText::parseFile(file);
        }
        else if (preset.index < n)
            element = host->getProgramXML(preset.index);
        else if (juce::isPositiveAndBelow(preset.index - n, packPresets.size()))
            element = std::make_unique<juce::XmlElement>(packPresets.getReference(preset.index - n));
    }
    host->previewStateFromXML(element.get());
}

// ---------------------------------------------------------------- filtering and sorting

void PluginPresetManager::refreshFilteredPresets()
{
    // A preset must pass every filter that is set, but one matching tag is enough: with Pad and
    // Bass chosen, a preset tagged only Bass stays.
    const juce::ScopedReadLock sl(presetsLock);
    filteredPresets.clearQuick();
    for (const auto& preset : presets)
    {
        if (searchText.isNotEmpty() && !preset.name.containsIgnoreCase(searchText))
            continue;
        if (userOnly && preset.index != -1)
            continue;
        if (favoritesOnly && !isFavorite(preset.uniqueId))
            continue;
        if (!selectedTags.isEmpty())
        {
            bool tagged = false;
            for (const auto& tag : selectedTags)
                tagged = tagged || preset.tags.contains(tag);
            if (!tagged)
                continue;
        }
        if (!selectedAuthors.isEmpty() && !selectedAuthors.contains(preset.author))
            continue;
        filteredPresets.add(preset);
    }

    if (filteredPresets.size() < 2)
        return;
    const int descending = (sortMode == nameDescending || sortMode == tagsDescending || sortMode == authorDescending) ? 1 : 0;
    switch (sortMode)
    {
    case nameAscending:
    case nameDescending:
    {
        Preset::NameSorter sorter { descending };
        filteredPresets.sort(sorter);
        break;
    }
    case tagsAscending:
    case tagsDescending:
    {
        Preset::TagsSorter sorter { descending };
        filteredPresets.sort(sorter);
        break;
    }
    case authorAscending:
    case authorDescending:
    {
        Preset::AuthorSorter sorter { descending };
        filteredPresets.sort(sorter);
        break;
    }
    // Another mode keeps the order of the full list.
    default:
        break;
    }
}

juce::Array<Preset> PluginPresetManager::getFilteredPresets()
{
    // Filtering again on each call makes changed filter settings count. The rows returned match
    // the positions setCurrentFilteredPreset takes until the next rebuild.
    refreshFilteredPresets();
    const juce::ScopedReadLock sl(presetsLock);
    return filteredPresets;
}

// ---------------------------------------------------------------- user files

namespace
{
// Leaves room within the usual 255-byte limit of a file name for the extension and the 23 bytes
// that the writer's temporary name adds.
constexpr int maximumNameBytes = 200;

// A blank name or one starting with a dot gives an empty result; a dot file would be hidden and
// the folder scan would skip it. "Bass/Lead" becomes "Bass_Lead", so two names can lead to the
// same file.
juce::String fileNameOf(const juce::String& name)
{
    if (name.trim().isEmpty() || name.startsWithChar('.'))
        return {};
    juce::String safe;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        safe += (c == '/' || c < 0x20 || c == 0x7f) ? juce::juce_wchar('_') : c;
    }
    // Cut whole characters until the name fits the byte limit.
    while (safe.getNumBytesAsUTF8() > (size_t) maximumNameBytes)
        safe = safe.dropLastCharacters(1);
    return safe;
}
} // namespace

juce::File PluginPresetManager::getPresetFile(const juce::String& name) const
{
    const auto base = fileNameOf(name);
    if (base.isEmpty())
        return {};
    // Joined by hand: the framework would read a leading "~" as the home folder.
    return juce::File(userPresetDir.getFullPathName() + "/" + base + "." + extension);
}

bool PluginPresetManager::presetFileExists(const juce::String& name) const
{
    const auto file = getPresetFile(name);
    return file != juce::File() && file.existsAsFile();
}

// Accepts direct children of the folder only, as the scan in refreshPresets does.
bool PluginPresetManager::isUserPresetFile(const juce::File& file) const
{
    return file != juce::File() && file.getParentDirectory() == userPresetDir && file.hasFileExtension(extension);
}

// The path comes first because a file's name can differ from the name stored inside it. A preset
// with no path, or one outside the user folder, gets the file its name leads to.
juce::File PluginPresetManager::userFileOf(const Preset& preset) const
{
    if (preset.file.isNotEmpty() && juce::File::isAbsolutePath(preset.file) && isUserPresetFile(juce::File(preset.file)))
        return juce::File(preset.file);
    return getPresetFile(preset.name);
}

// Judges the trimmed text, so " Pad " passes and "a;b" does not; the caller has to trim before
// storing, as addTagToCurrentPreset does.
bool PluginPresetManager::isValidTag(const juce::String& tag)
{
    const auto t = tag.trim();
    if (t.isEmpty() || t.containsChar(';'))
        return false;
    for (auto p = t.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    return true;
}

bool PluginPresetManager::addTagToCurrentPreset(const juce::String& tag)
{
    if (!isValidTag(tag))
        return false;
    const auto t = tag.trim();
    bool added = false;
    updateCurrentPreset([&](Preset& p) {
        // Blank entries go first so that they do not use up the tag limit.
        p.tags.removeEmptyStrings(true);
        if (p.tags.contains(t) || p.tags.size() >= maxTagsPerPreset)
            return;
        p.tags.add(t);
        p.tags.sortNatural();
        added = true;
    });
    if (added && !allTags.contains(t))
    {
        allTags.add(t);
        allTags.sortNatural();
    }
    return added;
}

bool PluginPresetManager::saveCurrentPreset()
{
    // Works on a copy, so a failed save changes nothing. Index -1 turns a program or pack preset
    // into a user preset once it is saved.
    Preset working = getCurrentPreset();
    const auto file = userFileOf(working);
    working.index = -1;
    working.author = "User";
    working.updateUniqueId();
    return saveStateAsPresetFile(file, working, true);
}

bool PluginPresetManager::saveCurrentPresetAs(const juce::String& name)
{
    // Does not look whether the file exists; a caller that wants to ask before replacing one uses
    // presetFileExists first.
    Preset working = getCurrentPreset();
    working.name = name.trim();
    const auto file = getPresetFile(working.name);
    working.index = -1;
    working.author = "User";
    working.updateUniqueId();
    return saveStateAsPresetFile(file, working, true);
}

// Writes the host's state under the new name and then removes the old file, instead of moving it,
// because the name is also stored inside the text.
bool PluginPresetManager::performPresetFileRename(const juce::String& oldName, const juce::String& newName)
{
    const Preset current = getCurrentPreset();
    const auto oldFile = current.name == oldName ? userFileOf(current) : getPresetFile(oldName);
    const auto newFile = getPresetFile(newName);
    if (newFile == juce::File())
        return false;

    Preset working = current;
    // Taken back from the file so that both agree: "Bass/Lead" is stored as "Bass_Lead".
    working.name = newFile.getFileNameWithoutExtension();
    working.index = -1;
    working.author = "User";
    working.updateUniqueId();
    const bool replacesAnother = oldFile != newFile && newFile.existsAsFile();
    // Kept to put back should the old file not go; a pipe or a device there is never read.
    juce::MemoryBlock replaced;
    // Read before anything is written: if the content cannot be kept, the rename stops with both
    // files untouched.
    if (replacesAnother)
    {
        auto read = state::readFileBytes(newFile, state::presetLimits().maxBytes + 3);
        if (!read)
            return false;
        replaced = std::move(read.bytes);
    }
    // The new file is written before the old one goes, so a failed write leaves the old preset in
    // place.
    if (!writePresetFile(newFile, working))
        return false;

    if (oldFile != juce::File() && oldFile != newFile && oldFile.existsAsFile() && !store.remove(oldFile))
    {
        // Keep both presets as they were: put back what the new file held before.
        if (replacesAnother)
            writeFileAtomically(store, newFile, replaced.getData(), replaced.getSize());
        else
            store.remove(newFile);
        return false;
    }

    makeWrittenCurrent(working);
    // The favourite mark follows the preset to its new id, which goes to the end of the list.
    if (current.uniqueId.isNotEmpty() && favorites.contains(current.uniqueId))
    {
        favorites.removeString(current.uniqueId);
        favorites.addIfNotAlreadyThere(working.uniqueId);
    }
    storeInPrefs();
    refreshPresets();
    notifyPresetChangeListeners();
    return true;
}

bool PluginPresetManager::deleteCurrentPreset()
{
    // Held from the checks to the reload, so another thread cannot rebuild the list in between and
    // row p still marks the gap. The calls below that lock again rely on the lock being
    // re-entrant.
    const juce::ScopedWriteLock sl(presetsLock);
    const Preset current = getCurrentPreset();
    const auto file = userFileOf(current);
    if (current.index != -1 || file == juce::File() || !file.existsAsFile())
        return false;
    const int p = findFilteredPreset(current.uniqueId);
    if (p < 0)
        return false;
    if (!store.remove(file))
        return false;

    refreshPresets();
    // Should no other preset load below, the deleted one's id does not stay behind as the current
    // id.
    updateCurrentPreset([](Preset& preset) {
        preset.index = -1;
        preset.uniqueId = {};
    });
    // The following preset has moved up into row p. Deleting row 4 of 5 leaves 4 rows, and the
    // smaller of 4 and 3 picks the new last row.
    if (!filteredPresets.isEmpty())
        setCurrentFilteredPreset(juce::jmin(p, filteredPresets.size() - 1));
    notifyPresetChangeListeners();
    return true;
}
} // namespace brevina
