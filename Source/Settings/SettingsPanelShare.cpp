/*
 * Offers three ways to pass presets on: the current state, the filtered list, or that list as a
 * pack. The first two go through a PresetSharing object that setShareService builds around a
 * service, the third through a hook. Without a library the page is shown but its buttons do
 * nothing.
 */
#include "SettingsPanelShare.h"

#include "BrevinaEditor.h"
#include "BrevinaProcessor.h"

namespace brevina
{
SettingsPanelShare::SettingsPanelShare(BrevinaProcessor* p, BrevinaEditor* e)
    : processor(p), editor(e), library(p != nullptr ? &p->presets() : nullptr)
{
    setLookAndFeel(&look);
    settings::styleTitle(title, "shareTitle", "Share");
    activeButton.setTriggeredOnMouseDown(true);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &title, &activeButton, &filteredButton, &packButton })
        addAndMakeVisible(c);
    setShareService(nullptr);
}

SettingsPanelShare::~SettingsPanelShare() { setLookAndFeel(nullptr); }

// Replaces the current sharing object; null selects the page's own exportService. A library exists
// only if there is a processor, so the test above the dereference covers both.
void SettingsPanelShare::setShareService(ShareService* service)
{
    if (library == nullptr)
        return;
    auto* e = editor;
    sharing = std::make_unique<PresetSharing>(*library, processor->preferencesFile(), service != nullptr ? *service : exportService,
                                              [e]() -> juce::Component* { return e; });
}

void SettingsPanelShare::resized()
{
    title.setBounds(26, 28, 184, 42);
    activeButton.setBounds(26, 80, 345, 42);
    filteredButton.setBounds(26, 132, 345, 42);
    packButton.setBounds(26, 184, 345, 42);
}

// An index of 0 or more counts as a factory preset, and one is enough to refuse the list: indices
// -1 and 4 give false. An empty list gives true, so the caller tests for that separately.
bool SettingsPanelShare::onlyUserPresets(const juce::Array<Preset>& presets)
{
    for (const auto& preset : presets)
        if (preset.index >= 0)
            return false;
    return true;
}

void SettingsPanelShare::buttonClicked(juce::Button* b)
{
    if (library == nullptr || sharing == nullptr)
        return;
    if (b == &activeButton)
        sharing->shareState(b);
    else if (b == &filteredButton)
    {
        const auto list = library->getFilteredPresets();
        if (!onlyUserPresets(list))
        {
            if (hooks != nullptr && hooks->showFactoryShareAlert)
                hooks->showFactoryShareAlert();
            return;
        }
        // An empty list opens nothing (the sharing does not call the service for it).
        if (!list.isEmpty())
            sharing->sharePresets(list, b);
    }
    else if (b == &packButton)
    {
        // The list is taken before the panels change, so the pack holds what was filtered at the
        // moment of the click.
        const auto list = library->getFilteredPresets();
        if (editor != nullptr && editor->libraryShown == 0)
            editor->toggleLibraryPanel(); // hides the overlay too
        else if (auto* overlay = getParentComponent())
            overlay->setVisible(false);
        if (hooks != nullptr && hooks->packPresets)
            hooks->packPresets(list);
    }
}
} // namespace brevina
