#pragma once

// Tab 5, "Share": the current sound as a preset file, the librarian's filtered list of user
// presets, and a preset pack made of that list. Files go through the share service (a
// private folder, then an export to a folder the user chooses), never through the
// temporary folder.

#include "PresetSharing.h"
#include "SettingsHooks.h"
#include "SettingsPageParts.h"
#include "ShareService.h"
#include "ZKJuceButtons.h"

#include <memory>

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;
class PluginPresetManager;

class SettingsPanelShare : public juce::Component, public juce::Button::Listener
{
public:
    SettingsPanelShare(BrevinaProcessor* processor, BrevinaEditor* editor);
    ~SettingsPanelShare() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override;

    // Tests put a recording service in place; null goes back to the export service.
    void setShareService(ShareService* service);
    // True when a filtered list may be shared: user files only.
    static bool onlyUserPresets(const juce::Array<Preset>& presets);

    BrevinaProcessor* processor;
    BrevinaEditor* editor;
    PluginPresetManager* library;
    SettingsHooks* hooks = nullptr;

    SettingsLookAndFeel look;
    juce::Label title;
    ZKJuceButtonText activeButton { "Share Active Preset", this, nullptr };
    ZKJuceButtonText filteredButton { "Share Filtered Presets", this, nullptr };
    ZKJuceButtonText packButton { "Make Preset Pack", this, nullptr };

private:
    ExportShareService exportService;
    std::unique_ptr<PresetSharing> sharing;
};
} // namespace brevina
