#pragma once

// The preset dialogs' owner over the real preset library. A save takes the sound and the
// record on the message thread and leaves only the file write to the background job; the
// library then takes the written preset as current on the message thread.

#include "PluginPresetManager.h"
#include "ZKJucePopups.h"

class PresetLibraryDialogOwner : public PresetDialogOwner
{
public:
    PresetLibraryDialogOwner(brevina::PluginPresetManager& library, brevina::PresetLibraryHost& host,
                             brevina::FileStore& store);

    juce::String currentPresetName() override { return library.getCurrentPreset().name; }
    juce::File presetFileFor(const juce::String& name) override { return library.getPresetFile(name.trim()); }
    bool presetFileExists(const juce::String& name) override { return library.presetFileExists(name); }
    Job saveCurrentPresetAs(const juce::String& name) override;
    Job renamePreset(const juce::String& from, const juce::String& to) override;
    Job deleteCurrentPreset() override;
    juce::StringArray& allTags() override { return library.allTags; }
    juce::StringArray currentPresetTags() override { return library.getCurrentPreset().tags; }
    void setCurrentPresetTags(const juce::StringArray& tags) override;
    bool addTagToCurrentPreset(const juce::String& tag) override { return library.addTagToCurrentPreset(tag); }
    void broadcastPresetModified(const juce::String& name) override { library.presetModifyListeners.broadcast(name); }
    void checkReview() override
    {
        if (onReview)
            onReview();
    }

    std::function<void()> onReview; // the editor's review prompts

private:
    brevina::PluginPresetManager& library;
    brevina::PresetLibraryHost& host;
    brevina::FileStore& store;
};
