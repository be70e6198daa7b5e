/*
 * Hands preset files to the share service and loads a chosen file as the current sound. The share
 * methods keep only files that exist; the current sound is first written to a file in the private
 * folder. An import runs from the dialog through a lifetime guard to importChosenFile, which loads
 * the sound, rewrites the current preset's record and then tells the listeners.
 */
#include "PresetSharing.h"

#include "PresetFile.h"
#include "PresetText.h"

#include <sys/stat.h>

namespace brevina
{
PresetSharing::PresetSharing(PluginPresetManager& presetLibrary, UserPreferences& userPreferences,
                             ShareService& shareService, ActiveEditor editor)
    : library(presetLibrary), preferences(userPreferences), service(shareService), activeEditor(std::move(editor))
{
    launchChooser = [this](const ChooserRequest& request, std::function<void(const juce::File&)> chosen) {
        // The dialog runs asynchronously, so the chooser has to live in a member; a local one
        // would be destroyed, and the dialog with it, on return.
        importChooser = std::make_unique<juce::FileChooser>(request.title, request.startFolder, request.pattern, true,
                                                            false, request.parent);
        importChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                   [chosen](const juce::FileChooser& fc) { chosen(fc.getResult()); });
    };
}

PresetSharing::~PresetSharing()
{
    // The guard goes first, so a completion that arrives while the chooser is being destroyed
    // finds it expired and does nothing.
    alive.reset();
    importChooser.reset();
}

juce::String PresetSharing::stateFileName(const juce::String& presetName) const
{
    // The library's file-name rules: "/" and control characters become "_", at most 200
    // bytes; an empty, blank or hidden name is refused.
    const auto named = library.getPresetFile(presetName);
    if (named != juce::File())
        return named.getFileName();
    // Dots stand in the time instead of colons, as in "BrevinaState 2024-03-05 14.07.09". The
    // fallback passes through the library too, so it gets the same treatment as a preset name.
    const auto fallback = "BrevinaState " + juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
    return library.getPresetFile(fallback).getFileName();
}

bool PresetSharing::shareState(juce::Component* anchor, ShareService::Completion done)
{
    const auto folder = privateShareFolder();
    if (folder == juce::File())
        return false;
    const auto current = library.getCurrentPreset();
    const auto file = folder.getChildFile(stateFileName(current.name));
    if (! library.saveStateAsPresetFile(file, current, false))
        return false;
    ::chmod(file.getFullPathName().toRawUTF8(), 0600);
    // True means that the file was written and handed over, not that sharing has finished; only
    // done can tell that.
    shareFiles({ file }, anchor, std::move(done));
    return true;
}

void PresetSharing::shareFiles(const juce::Array<juce::File>& files, juce::Component* anchor, ShareService::Completion done)
{
    // Returns without calling done. If files were given but none exists, the service is still
    // called, with an empty array.
    if (files.isEmpty())
        return;
    juce::Array<juce::File> existing;
    for (const auto& f : files)
        if (f.existsAsFile())
            existing.add(f);
    if (anchor == nullptr && activeEditor)
        anchor = activeEditor();
    service.shareFiles(existing, anchor, std::move(done));
}

void PresetSharing::sharePresets(const juce::Array<Preset>& presets, juce::Component* anchor, ShareService::Completion done)
{
    juce::Array<juce::File> files;
    // The path is tested before a juce::File is made from it, since that constructor expects an
    // absolute path.
    for (const auto& p : presets)
        if (p.file.isNotEmpty() && juce::File::isAbsolutePath(p.file) && juce::File(p.file).existsAsFile())
            files.add(juce::File(p.file));
    service.shareFiles(files, anchor, std::move(done));
}

void PresetSharing::importPreset()
{
    library.lastImportDirectory = preferences.getValue("lastImportDirectory", {});
    ChooserRequest request;
    request.title = importTitle;
    // A remembered value that is not an absolute path counts as none, and the dialog opens in the
    // home folder.
    const juce::File remembered = juce::File::isAbsolutePath(library.lastImportDirectory)
                                      ? juce::File(library.lastImportDirectory)
                                      : juce::File();
    request.startFolder = remembered != juce::File() ? remembered
                                                      : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    request.pattern = "*." + library.extension;
    request.parent = activeEditor ? activeEditor() : nullptr;

    // The callback may come after this object is gone, so it holds a weak pointer and tests it
    // before touching this.
    std::weak_ptr<int> guard = alive;
    launchChooser(request, [this, guard](const juce::File& chosen) {
        if (! guard.expired())
            importChosenFile(chosen);
    });
}

bool PresetSharing::importChosenFile(const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    const auto folder = path.upToLastOccurrenceOf("/", false, false);
    if (chosen == juce::File() || ! chosen.existsAsFile())
        return false;
    // For "/home/u/Pad.x" the folder is "/home/u". It is remembered before the file is parsed, so
    // it stays even when the file turns out not to be a usable preset.
    if (folder.isNotEmpty())
    {
        library.lastImportDirectory = folder;
        preferences.setPrefValue("lastImportDirectory", folder);
    }

    // The preset intake reads the file (refused when too large, before reading it).
    const auto element = PresetText::parseFile(chosen);
    if (element == nullptr || ! library.loadPresetFromXML(element.get()))
        return false;

    const auto metadata = PresetFile::readMetadata(*element);
    // Runs only after the sound has loaded, so a refused file leaves the record alone. The empty
    // file and index -1 detach the record from any listed preset, and the id is updated last, once
    // the new values are in place.
    library.updateCurrentPreset([&metadata](Preset& p) {
        p.name = metadata.name;
        p.notes = metadata.notes;
        p.file = {};
        p.date = juce::Time::currentTimeMillis();
        p.author = "User";
        p.tags = {};
        p.index = -1;
        p.updateUniqueId();
    });
    library.notifyPresetChangeListeners();
    return true;
}
} // namespace brevina
