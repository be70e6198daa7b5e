#pragma once

// Moving preset files between the plug-in and the rest of the computer: sharing the current
// sound, given files or listed presets through the share service, and importing a preset
// file as the current sound (one undoable load).
//
// Shared state files go to a private folder (privateShareFolder: 0700, ours, no link) as
// files of mode 0600, never into the world-writable temporary folder. Listed presets share
// their own files, and only those that exist. Message thread.

#include "ShareService.h"

#include "PluginPresetManager.h"
#include "UserPreferences.h"

#include <functional>
#include <memory>

namespace brevina
{
class PresetSharing
{
public:
    // The processor's active editor, read under its callback lock; null when none is open.
    using ActiveEditor = std::function<juce::Component*()>;

    PresetSharing(PluginPresetManager& library, UserPreferences& preferences, ShareService& service,
                  ActiveEditor activeEditor = {});
    ~PresetSharing();

    // Writes the current sound as a preset file into the private folder and shares it;
    // false when the file could not be written (nothing is shared then).
    bool shareState(juce::Component* anchor, ShareService::Completion done = {});
    // Shares those of the files that exist and are not folders; an empty array does nothing.
    void shareFiles(const juce::Array<juce::File>& files, juce::Component* anchor, ShareService::Completion done = {});
    // Shares the existing files of the presets (records without one are left out); the
    // service is called also when none is left.
    void sharePresets(const juce::Array<Preset>& presets, juce::Component* anchor, ShareService::Completion done = {});

    // Opens the import dialog and returns at once.
    void importPreset();
    // The dialog's completion: applies the chosen file (an invalid File: cancelled). True
    // when the sound changed.
    bool importChosenFile(const juce::File& chosen);

    // The import dialog as it is asked for; tests replace the launch.
    struct ChooserRequest
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        juce::Component* parent = nullptr;
    };
    using LaunchChooser = std::function<void(const ChooserRequest&, std::function<void(const juce::File&)>)>;
    LaunchChooser launchChooser;

    // The file name a shared state gets: the preset's name made safe, else "BrevinaState "
    // and the local time.
    juce::String stateFileName(const juce::String& presetName) const;

    static constexpr const char* importTitle = "Please select the preset you want to import...";

private:
    PluginPresetManager& library;
    UserPreferences& preferences;
    ShareService& service;
    ActiveEditor activeEditor;
    std::unique_ptr<juce::FileChooser> importChooser;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
} // namespace brevina
