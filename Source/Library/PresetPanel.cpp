/*
 * Switches between the librarian and the store beside a strip of tabs, and sends the preview
 * toggle to whichever of the two is active. storeTabActive is the state behind the tabs; syncTabs
 * derives the tab highlights and the visible page from it, so code that changes the flag calls
 * syncTabs afterwards. The preset manager drives the panel too: a changed preset runs the full
 * syncTabs, a modified one only refreshes the librarian's current-preset pane.
 */
#include "PresetPanel.h"

#include "BrevinaImages.h"
#include "SynthBaseProcessor.h"

#include "EditorLibraryContext.h"

namespace brevina
{
PresetPanel::PresetPanel(LibraryContext& c) : PresetPanel(nullptr, c) {}

// own may be null, and then the caller keeps c alive. ownContext is the first member declared, so
// it is destroyed last, after the librarian and store that refer to the context.
PresetPanel::PresetPanel(std::unique_ptr<EditorLibraryContext>&& own, LibraryContext& c)
    : ownContext(std::move(own)),
      context(c),
      manager(&c.presets),
      libraryTabLook(BrevinaImages::get("magnifier.png")),
      storeTabLook(BrevinaImages::get("bag.png")),
      librarian(c),
      store(c),
      libraryTab("Library", this, &libraryTabLook),
      storeTab("Store", this, &storeTabLook),
      previewToggle(BrevinaImages::get("preview_toggle.png"), this, nullptr, 0)
{
    manager->addPresetChangeListener(this);
    manager->presetModifyListeners.add(this);
    libraryTab.setBounds(0, 63, 198, 46);
    storeTab.setBounds(0, 109, 193, 46);
    previewToggle.setBounds(33, 1015, 118, 53);
    addAndMakeVisible(libraryTab);
    addAndMakeVisible(storeTab);
    addAndMakeVisible(previewToggle);
    addAndMakeVisible(librarian);
    addChildComponent(store);
    syncTabs();
}

PresetPanel::~PresetPanel()
{
    manager->removePresetChangeListener(this);
    manager->presetModifyListeners.remove(this);
    libraryTab.setLookAndFeel(nullptr);
    storeTab.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

void PresetPanel::setVisible(bool shouldBeVisible)
{
    // Closing the panel keeps a notes edit typed within the last second.
    if (!shouldBeVisible && librarian.notesPending)
    {
        librarian.commitPendingNotes();
        manager->presetModifyListeners.broadcast(manager->getCurrentPreset().name.isEmpty() ? juce::String("No Name")
                                                                                             : manager->getCurrentPreset().name);
    }
    juce::Component::setVisible(shouldBeVisible);
    if (shouldBeVisible)
        syncTabs();
}

void PresetPanel::paint(juce::Graphics& g)
{
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.fillRect(0, 0, getWidth(), 4);
    g.fillRect(196, 0, 4, getHeight());
}

void PresetPanel::resized()
{
    librarian.setBounds(196, 0, getWidth() - 196, getHeight());
    store.setBounds(librarian.getBounds());
}

void PresetPanel::syncToggles()
{
    libraryTab.setToggleState(!storeTabActive, juce::dontSendNotification);
    storeTab.setToggleState(storeTabActive, juce::dontSendNotification);
    previewToggle.setToggleState(context.processor.isPreviewing(), juce::dontSendNotification);
}

// With the store active this also runs StoreComponent::setVisible(true), which returns the store
// to its grid and rebuilds the tiles.
void PresetPanel::syncTabs()
{
    syncToggles();
    librarian.setVisible(!storeTabActive);
    store.setVisible(storeTabActive);
    librarian.syncState();
}

void PresetPanel::buttonClicked(juce::Button* b)
{
    if (b == &libraryTab || b == &storeTab)
    {
        storeTabActive = b == &storeTab;
        libraryTab.setToggleState(!storeTabActive, juce::dontSendNotification);
        syncTabs();
        return;
    }
    if (b == &previewToggle)
    {
        const bool on = previewToggle.getToggleState();
        if (storeTabActive)
            store.previewPreset(on ? store.previewedPreset : nullptr);
        else
        {
            const auto& list = librarian.listBox;
            // With the toggle on and row 3 selected this passes 3; with it off, or nothing
            // selected, it passes -1 for no row. syncToggles then sets the toggle to what the
            // processor reports; in the store branch previewPreset does that itself.
            librarian.previewPreset(on && list.getNumSelectedRows() > 0 ? list.getSelectedRow(0) : -1);
            syncToggles();
        }
    }
}

void PresetPanel::activePresetChanged(const juce::String&) { syncTabs(); }

void PresetPanel::activePresetModified(const juce::String&)
{
    librarian.updateFocused();
    librarian.repaint();
}

void PresetPanel::packPresets(juce::Array<Preset> presets)
{
    storeTabActive = true;
    libraryTab.setToggleState(false, juce::dontSendNotification);
    syncTabs();
    // Assigned before the form shows, because visibilityChanged builds the visible list from this
    // array.
    store.shareForm.presets = std::move(presets);
    store.shareForm.setVisible(true);
    // The form lies over the grid; its list is rebuilt when it shows, and also when it was
    // already shown.
    store.shareForm.visibilityChanged();
    store.shareForm.toFront(false);
}
} // namespace brevina
