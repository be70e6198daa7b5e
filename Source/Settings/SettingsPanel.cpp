/*
 * Shows one of seven settings pages beside a column of tabs, with selectedTab as the single source
 * for both. A click stores the tab number and calls update, which sets page visibility and tab
 * states from it and then refreshes the pages that have an update of their own. While the panel is
 * hidden update does nothing; the call from visibilityChanged catches up when it is shown.
 */
#include "SettingsPanel.h"

namespace brevina
{
SettingsPanel::SettingsPanel(BrevinaProcessor* p, BrevinaEditor* e)
    : advanced(p, e), config(p, e), midi(p, e), midiControl(p, e), share(p, e), manual(p, e), about(p, e),
      tabs { &advancedTab, &configTab, &midiTab, &midiControlTab, &shareTab, &manualTab, &aboutTab }
{
    // Both pages receive the address of the panel's own hooks, so callbacks the editor connects
    // later reach them as well.
    share.hooks = &hooks;
    manual.hooks = &hooks;
    for (auto* t : tabs)
    {
        t->setLookAndFeel(&tabLook);
        addAndMakeVisible(t);
    }
    // Added without being made visible: update decides which page shows.
    for (int n = 1; n <= tabCount; ++n)
        addChildComponent(page(n));
}

SettingsPanel::~SettingsPanel()
{
    // The look goes after the tabs: they let go of it first.
    for (auto* t : tabs)
        t->setLookAndFeel(nullptr);
}

// The numbering must match the order of the tabs array, because tab n and page n are paired
// throughout.
juce::Component* SettingsPanel::page(int n)
{
    switch (n)
    {
        case 1: return &advanced;
        case 2: return &config;
        case 3: return &midi;
        case 4: return &midiControl;
        case 5: return &share;
        case 6: return &manual;
        case 7: return &about;
        default: return nullptr;
    }
}

void SettingsPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    for (int n = 1; n <= tabCount; ++n)
    {
        // Tabs are 48 high with a gap of 4, so tab 7 starts at 28 + 52 * 6 = 340.
        tab(n)->setBounds(w - 252, 28 + 52 * (n - 1), 230, 48);
        page(n)->setBounds(w - 698, 0, 400, h);
    }
}

void SettingsPanel::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.fillRect(0, 0, w, 3);
    g.fillRect(0, 0, 3, h);
    g.fillRect(w - 285, 0, 3, h);
}

void SettingsPanel::buttonClicked(juce::Button* b)
{
    for (int n = 1; n <= tabCount; ++n)
        if (b == tab(n))
            selectedTab = n;
    // Clicking the tab that is already selected must not switch it off.
    b->setToggleState(true, juce::dontSendNotification);
    update();
}

void SettingsPanel::update()
{
    if (!isVisible())
        return;
    // Visibility comes first, as the test on midi below relies on it. A selectedTab of 0 matches
    // no page, so all are hidden.
    for (int n = 1; n <= tabCount; ++n)
        page(n)->setVisible(selectedTab == n);
    for (int n = 1; n <= tabCount; ++n)
        tab(n)->setToggleState(selectedTab == n, juce::dontSendNotification);
    config.update();
    if (midi.isVisible())
        midi.update();
    midiControl.update();
}
} // namespace brevina
