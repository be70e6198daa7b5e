/*
 * Sends each of three buttons to its own helper: the launcher, the quick-help hook or the editor's
 * welcome view. Without an editor no button does anything.
 */
#include "SettingsPanelManual.h"

#include "BrevinaEditor.h"
#include "Launcher.h"

namespace brevina
{
SettingsPanelManual::SettingsPanelManual(BrevinaProcessor* p, BrevinaEditor* e) : processor(p), editor(e)
{
    setLookAndFeel(&look);
    settings::styleTitle(title, "manualTitle", "Manual");
    for (juce::Component* c : std::initializer_list<juce::Component*> { &title, &manualButton, &quickHelpButton, &introductionButton })
        addAndMakeVisible(c);
}

SettingsPanelManual::~SettingsPanelManual() { setLookAndFeel(nullptr); }

void SettingsPanelManual::resized()
{
    title.setBounds(26, 28, 345, 42);
    manualButton.setBounds(26, 80, 345, 42);
    quickHelpButton.setBounds(26, 132, 345, 42);
    introductionButton.setBounds(26, 184, 345, 42);
}

void SettingsPanelManual::buttonClicked(juce::Button* b)
{
    if (editor == nullptr)
        return;
    if (b == &manualButton)
        Launcher::get().openAddress(editor->getManualURL());
    else if (b == &quickHelpButton)
    {
        // Both the hooks object and the callback inside it are optional, so each is tested before
        // the call.
        if (hooks != nullptr && hooks->showQuickHelp)
            hooks->showQuickHelp();
    }
    else if (b == &introductionButton && editor->welcome != nullptr)
    {
        // The page is reset and refreshed before the view appears, so it opens at the start even
        // if it was last left further on.
        editor->welcome->page = 0;
        editor->welcome->update();
        editor->welcome->setVisible(true);
    }
}
} // namespace brevina
