#include "PresetLibraryDialogOwner.h"

#include "PresetFile.h"

PresetLibraryDialogOwner::PresetLibraryDialogOwner(brevina::PluginPresetManager& l, brevina::PresetLibraryHost& h,
                                                   brevina::FileStore& s)
    : library(l), host(h), store(s)
{
}

PresetDialogOwner::Job PresetLibraryDialogOwner::saveCurrentPresetAs(const juce::String& name)
{
    brevina::Preset working = library.getCurrentPreset();
    working.name = name.trim();
    const juce::File file = library.getPresetFile(working.name);
    if (file == juce::File() || file.isDirectory())
        return [] { return false; };
    working.index = -1;
    working.author = "User";
    working.updateUniqueId();
    working.date = juce::Time::currentTimeMillis();
    working.file = file.getFullPathName();
    // Everything the file holds is taken now, on the message thread.
    const juce::String text = brevina::PresetFile::toText(
        brevina::PresetFile::makeTree(host.getStateForSaving(), working, library.formatVersion),
        brevina::PresetFile::LineEnds::crLf);
    auto* target = &store;
    return Job([target, file, text] { return brevina::PresetFile::write(*target, file, text); },
               [this, working](bool written) {
                   if (!written)
                       return;
                   library.refreshPresets();
                   library.setCurrentPreset(working);
                   host.setLiveIdentity(working, library.formatVersion);
                   library.notifyPresetChangeListeners();
               });
}

PresetDialogOwner::Job PresetLibraryDialogOwner::renamePreset(const juce::String& from, const juce::String& to)
{
    // The library's rename keeps a copy of a replaced file to put back on failure: it runs
    // as one step here, and the job only hands its answer on.
    const bool ok = library.performPresetFileRename(from, to);
    return [ok] { return ok; };
}

PresetDialogOwner::Job PresetLibraryDialogOwner::deleteCurrentPreset()
{
    const bool ok = library.deleteCurrentPreset(); // one remove, then the lists
    return [ok] { return ok; };
}

void PresetLibraryDialogOwner::setCurrentPresetTags(const juce::StringArray& tags)
{
    library.updateCurrentPreset([&tags](brevina::Preset& p) { p.tags = tags; });
}
