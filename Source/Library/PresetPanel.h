#pragma once

// The full-size library overlay of the editor: the Library and Store tabs, a preview toggle
// that auditions without loading, and the librarian or the store. It follows the preset
// library's change and modify notifications. packPresets hands presets to the pack form.

#include "LibrarianComponent.h"
#include "StoreComponent.h"

#include "BrevinaButtonLookAndFeels.h"

#include <memory>

namespace brevina
{
class BrevinaEditor;
struct EditorLibraryContext;

class PresetPanel : public juce::Component,
                    public PresetChangeListener,
                    public PresetModifyListener,
                    public juce::Button::Listener
{
public:
    // The editor's panel: the context comes from the editor.
    explicit PresetPanel(BrevinaEditor* editor);
    // A panel over a context the caller keeps alive (tests, tools).
    explicit PresetPanel(LibraryContext& context);
    ~PresetPanel() override;

    void setVisible(bool shouldBeVisible) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void activePresetChanged(const juce::String&) override;
    void activePresetModified(const juce::String&) override;

    // Opens the Store tab with the pack form holding a copy of the presets.
    void packPresets(juce::Array<Preset> presets);
    // Tabs and preview toggle from the state, without notification.
    void syncToggles();
    void syncTabs();

    // Owned only by the editor's panel.
    std::unique_ptr<EditorLibraryContext> ownContext;
    LibraryContext& context;
    PluginPresetManager* manager;
    bool storeTabActive = false;
    IconTextButtonLookAndFeel libraryTabLook, storeTabLook;
    LibrarianComponent librarian;
    StoreComponent store;
    ZKJuceButtonText libraryTab, storeTab;
    ZKJuceButtonToggle previewToggle;

private:
    explicit PresetPanel(std::unique_ptr<EditorLibraryContext>&& own);
    PresetPanel(std::unique_ptr<EditorLibraryContext>&& own, LibraryContext& context);
};
} // namespace brevina
